/*
 * Runs the mCommonDialog wrappers against real Qt dialogs and checks what they write back into the
 * caller's variables. Each Show call blocks in a modal loop, so the action that fills in and
 * closes the dialog has to be queued with whenModal or acceptNext before the call. Confirming and
 * cancelling are checked separately, because cancelling has its own results for each kind of
 * dialog. Custom colours and the last printer mode are kept by the wrappers between calls and are
 * read back through CustomColors and LastPrinterMode.
 */
#include "DialogDriver.h"
#include "TestEnv.h"
#include "core/CommonDialogs.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QPrintDialog>
#include <QPrinter>

using namespace mCommonDialog;

class CommonDialogsTest : public QuendaTest {};

TEST_F(CommonDialogsTest, FilterTextsSplitIntoPairs)
{
    struct Case {
        QString filter;
        QList<FilterPair> pairs;
    };
    // A bar or a colon may separate description and pattern, and a description without a pattern
    // gives no pair. ParseFilter keeps the blank in " *.apc"; FilterPatterns is the step that
    // removes it.
    const Case cases[] = {
        {"All (*.apc)| *.apc", {{"All (*.apc)", " *.apc"}}},
        {"Backup (*.ndf)|*.ndf|All|*.*", {{"Backup (*.ndf)", "*.ndf"}, {"All", "*.*"}}},
        {"Pictures:*.bmp;*.jpg", {{"Pictures", "*.bmp;*.jpg"}}},
        {"Lonely description", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const QList<FilterPair> got = ParseFilter(c.filter);
        // The loop indexes both lists, so a difference in length has to stop the test first.
        ASSERT_EQ(got.size(), c.pairs.size()) << c.filter.toStdString();
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].description, c.pairs[i].description);
            EXPECT_EQ(got[i].pattern, c.pairs[i].pattern);
        }
    }
    EXPECT_EQ(FilterPatterns(" *.apc"), QStringList{"*.apc"});
    EXPECT_EQ(FilterPatterns("*.bmp; *.jpg"), (QStringList{"*.bmp", "*.jpg"}));
}

TEST_F(CommonDialogsTest, OpenDialogGivesTheChosenFileAndFilter)
{
    writeFile("lessons/one.apc", "x");
    const QString chosen = writeFile("lessons/notes.txt", "x");
    QString file, title, filter = "All (*.apc)| *.apc|Text|*.txt";
    // The hook and template flags are passed in to see them removed, and OFN_PATHMUSTEXIST to see
    // it kept. Index 2 picks the second filter, the one that fits notes.txt.
    int32_t index = 2, flags = OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_PATHMUSTEXIST;
    bool readOnly = false;
    QStringList offered;
    // Capturing locals by reference works because the action runs inside ShowOpenDialog, while
    // they are still alive.
    whenModal<QFileDialog>([&](QFileDialog* d) {
        offered = d->nameFilters();
        d->selectFile(chosen);
        // QFileDialog declares accept() protected, so the call goes through the public one of
        // QDialog; the override still runs.
        static_cast<QDialog*>(d)->accept();
    });
    ASSERT_TRUE(ShowOpenDialog(file, title, true, false, readOnly, true, filter, index, dir() + "lessons",
                               "Open", "", nullptr, flags));
    // The pattern with its leading blank still lists ".apc" files.
    ASSERT_EQ(offered.size(), 2);
    EXPECT_TRUE(offered[0].endsWith("(*.apc)")) << offered[0].toStdString();
    EXPECT_EQ(QFileInfo(file).canonicalFilePath(), QFileInfo(chosen).canonicalFilePath());
    EXPECT_EQ(title, "notes.txt");
    EXPECT_EQ(index, 2);
    // On return the filter holds just the chosen pair, joined by a null character, instead of the
    // full list passed in.
    EXPECT_EQ(filter, QString("Text") + QChar(0) + "*.txt");
    EXPECT_EQ(flags & (OFN_ENABLEHOOK | OFN_ENABLETEMPLATE), 0);
    EXPECT_EQ(flags & (OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST),
              OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST);
}

TEST_F(CommonDialogsTest, CancelEmptiesTheCallersTexts)
{
    QString file = "old.ndf", title = "old", filter = "All (*.ndf)| *.ndf";
    int32_t index = 1, flags = OFN_PATHMUSTEXIST;
    bool readOnly = false;
    acceptNext<QFileDialog>(false);
    EXPECT_FALSE(ShowOpenDialog(file, title, true, false, readOnly, true, filter, index, dir(), "", "", nullptr,
                                flags));
    EXPECT_EQ(file, "");
    EXPECT_EQ(title, "");
    EXPECT_EQ(filter, "");
    EXPECT_EQ(flags, 0);
    // The index counts from 1, so -1 cannot be mistaken for a filter; the other values are emptied
    // or zeroed, including the flags that were passed in.
    EXPECT_EQ(index, -1);

    // The open dialog emptied these variables, so they are filled again before the save dialog is
    // cancelled.
    file = "old.ndf", filter = "All (*.ndf)| *.ndf", index = 1, flags = 0;
    acceptNext<QFileDialog>(false);
    EXPECT_FALSE(ShowSaveDialog(file, title, true, filter, index, dir(), "", "ndf", nullptr, flags));
    EXPECT_EQ(file, "");
    EXPECT_EQ(index, 0); // the save dialog's cancel index
}

TEST_F(CommonDialogsTest, SaveDialogAddsTheDefaultExtension)
{
    QString file = "backup", title, filter = "All (*.ndf)| *.ndf";
    int32_t index = 1, flags = 0;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        d->selectFile(dir() + "backup");
        static_cast<QDialog*>(d)->accept();
    });
    // The chosen name has no extension, so "ndf" is appended, and both the title and the full path
    // must show it.
    ASSERT_TRUE(ShowSaveDialog(file, title, true, filter, index, dir(), "Backup", "ndf", nullptr, flags));
    EXPECT_EQ(title, "backup.ndf");
    EXPECT_TRUE(file.endsWith("/backup.ndf")) << file.toStdString();
    EXPECT_EQ(flags & (OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
}

TEST_F(CommonDialogsTest, CustomColoursCarryOverToTheNextColourDialog)
{
    int32_t colour = 0x0000FF; // red in the low byte
    QColor offeredFirst;
    whenModal<QColorDialog>([&](QColorDialog* d) {
        offeredFirst = d->currentColor();
        // This writes to Qt's static colour store while the dialog is open; confirming the dialog
        // is what carries it into CustomColors().
        QColorDialog::setCustomColor(3, QColor(1, 2, 3));
        d->setCurrentColor(QColor(0x10, 0x20, 0x30));
        static_cast<QDialog*>(d)->accept();
    });
    ASSERT_TRUE(ShowColorDialog(colour, true, false, false, nullptr));
    EXPECT_EQ(offeredFirst, QColor(255, 0, 0));
    // Red sits in the low byte and blue in the third: red 0x10, green 0x20 and blue 0x30 make
    // 0x302010. The custom colour (1, 2, 3) becomes 0x030201 in the same way.
    EXPECT_EQ(colour, 0x302010);
    EXPECT_EQ(CustomColors()[3], 0x030201);

    // Something else touching Qt's own store does not leak into the next dialog; ours does.
    QColorDialog::setCustomColor(3, QColor(9, 9, 9));
    QColor offeredCustom;
    whenModal<QColorDialog>([&](QColorDialog* d) {
        offeredCustom = QColorDialog::customColor(3);
        d->reject();
    });
    // The action reads slot 3 before rejecting, so it sees what the wrapper put there when
    // opening: (1, 2, 3), not the (9, 9, 9) set just before. Cancelling then sets the colour to
    // -1.
    EXPECT_FALSE(ShowColorDialog(colour, true, false, false, nullptr));
    EXPECT_EQ(offeredCustom, QColor(1, 2, 3));
    EXPECT_EQ(colour, -1);
}

TEST_F(CommonDialogsTest, FontDialogFlagsAndSizes)
{
    struct Case {
        intptr_t dc;
        int32_t colour;
        int minSize, maxSize;
        int32_t flags, expected;
    };
    const int32_t init = CF_INITTOLOGFONTSTRUCT;
    // A dc of -1 or 0 gives screen fonts, unless -1 comes with CF_PRINTERFONTS; 42 gives printer
    // fonts. A colour other than 0 adds CF_EFFECTS, a minimum size adds CF_LIMITSIZE, and the
    // hook, template and apply flags are removed.
    const Case cases[] = {
        {-1, 0, 0, 0, 0, CF_SCREENFONTS | init},
        {-1, 0, 0, 0, CF_PRINTERFONTS, CF_PRINTERFONTS | init},
        {42, 0, 0, 0, 0, CF_PRINTERFONTS | init},
        {0, 0x0000FF, 0, 0, 0, CF_SCREENFONTS | CF_EFFECTS | init},
        {0, 0, 8, 0, 0, CF_SCREENFONTS | CF_LIMITSIZE | init},
        {0, 0, 0, 0, CF_ENABLEHOOK | CF_ENABLETEMPLATE | CF_APPLY, CF_SCREENFONTS | init},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontDialogFlags(c.dc, c.colour, c.minSize, c.maxSize, c.flags), c.expected) << c.dc;

    // 9.75 * 20 / 15 is 13; the minus sign is how a Windows logical font marks a character height
    // rather than a cell height.
    EXPECT_EQ(LogicalFontHeight(9.75, 15), -13);
    EXPECT_EQ(FontPointSizeTenths(9.75), 98);  // 97.5 to the even neighbour
    EXPECT_EQ(FontPointSizeTenths(8.25), 82);  // 82.5 to the even neighbour
    EXPECT_EQ(FontPointSizeTenths(12), 120);
}

TEST_F(CommonDialogsTest, FontDialogChangesTheFontOnlyWhenConfirmed)
{
    QFont font("DejaVu Sans", 10);
    int32_t colour = 0, flags = CF_APPLY;
    acceptNext<QFontDialog>(false);
    EXPECT_FALSE(ShowFontDialog(font, -1, nullptr, colour, 0, 0, flags));
    EXPECT_EQ(font.family(), "DejaVu Sans");
    // Unlike the file dialogs, a cancelled font dialog leaves the caller's flags alone, even
    // CF_APPLY, which a confirmed one removes below.
    EXPECT_EQ(flags, CF_APPLY);

    whenModal<QFontDialog>([](QFontDialog* d) {
        QFont f("DejaVu Serif", 14);
        f.setBold(true);
        f.setItalic(true);
        d->setCurrentFont(f);
        static_cast<QDialog*>(d)->accept();
    });
    // The limits are 6 and 12 while the action picks 14 points, so the size must come back as 12
    // with family, bold and italic unchanged.
    ASSERT_TRUE(ShowFontDialog(font, -1, nullptr, colour, 6, 12, flags));
    EXPECT_EQ(font.family(), "DejaVu Serif");
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 12.0); // kept within the asked limit
    EXPECT_EQ(flags, CF_SCREENFONTS | CF_LIMITSIZE | CF_INITTOLOGFONTSTRUCT);
}

TEST_F(CommonDialogsTest, PrintDialogKeepsTheConfirmedPrinterSettings)
{
    QPrinter* dc = nullptr;
    int16_t range = 0, from = 0, to = 0, copies = 1;
    bool toFile = false, collate = false;
    acceptNext<QPrintDialog>(false);
    EXPECT_FALSE(ShowPrintDialog(dc, range, false, from, to, true, copies, false, true, toFile, collate, false,
                                 nullptr, nullptr, 0));
    // After a cancel the caller's printer pointer stays null; the confirmed call below has to set
    // it.
    EXPECT_EQ(dc, nullptr);

    whenModal<QPrintDialog>([](QPrintDialog* d) {
        // The changes go to the dialog's own printer; the checks after the call show that they
        // reach the target and the remembered mode.
        d->printer()->setCopyCount(2);
        d->printer()->setPageOrientation(QPageLayout::Landscape);
        static_cast<QDialog*>(d)->accept();
    });
    QPrinter target;
    ASSERT_TRUE(ShowPrintDialog(dc, range, false, from, to, true, copies, false, true, toFile, collate, false,
                                nullptr, &target, 0));
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(range, 0);
    EXPECT_TRUE(LastPrinterMode().valid);
    EXPECT_EQ(target.pageLayout().orientation(), QPageLayout::Landscape);
    // The count is compared with the remembered mode, not with the 2 set above, so the two must
    // agree whatever number the printer accepted.
    EXPECT_EQ(copies, LastPrinterMode().copies);
}
