// Edition 10's packs on a fresh home: the first book opened from the start screen in the page
// window's standard look (packs 1 and 2), its 800-pixel layout drawn from the classic library, every
// control on the window's background; and pack 5's roads from its start page to a unit's pages.
#include "LauncherWalk.h"
#include "WindowBounds.h"

#include "controls/Button.h"
#include "controls/InternetNavigator1.h"
#include "controls/PictureScrollBar.h"
#include "core/ProgramState.h"
#include "page/FormMain.h"
#include "page/PageObjectRecord.h"
#include "platform/PeResources.h"
#include "shell/FormSelectBook.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QTest>

#include <algorithm>

TEST_F(LauncherWalk, EditionTenStandardPacksOpenTheirFirstBook)
{
    startLauncher();
    for (int pack : {1, 2}) {
        SCOPED_TRACE(pack);
        clearSaid();
        choosePack(1010, pack);
        chooseRunFromHardFirst(10);
        if (HasFatalFailure())
            return;
        FormSelectBook* start = pressEdition(10);
        ASSERT_NE(start, nullptr) << said().join(u'\n').toStdString();
        EXPECT_EQ(programState().PackNumber, pack);
        ASSERT_TRUE(start->ButtonPush.contains(0));
        click(start->ButtonPush[0]);
        QTest::qWait(300);
        FormMain* page = FormMain::instance();
        ASSERT_NE(page, nullptr) << said().join(u'\n').toStdString();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page));
        shot(page, QStringLiteral("launcher_ed10_pack%1_book").arg(pack));
        EXPECT_EQ(programState().BookCode, "T0");
        if (pack == 2) {
            // The demo's own pack finds its book in the installed folder; pack 1's folder is the
            // launcher road's business (its page window draws the same look without a page).
            EXPECT_TRUE(said().isEmpty()) << said().join(u'\n').toStdString();
            EXPECT_EQ(programState().CurrentPageKey, "T0UAAL01");
        }
        EXPECT_EQ(programState().LayoutMode, 0);
        EXPECT_EQ(page->PictureBackground->size(), QSize(800, 600));
        EXPECT_TRUE(controlsOutside(page).isEmpty()) << controlsOutside(page).join(u'\n').toStdString();
        closeEdition();
    }
}

namespace {

/// The page window's tab whose caption is `caption`, shown; null when it has none.
Button* tabCaptioned(FormMain* page, const QString& caption)
{
    for (Button* tab : std::as_const(page->CmdTab))
        if (tab && tab->isVisible() && tab->Caption() == caption)
            return tab;
    return nullptr;
}

/// The first object of the page of the given type whose text starts with `text`; null when none.
const PageObjectRecord* objectOnPage(FormMain* page, int type, const QString& text = QString())
{
    for (const PageObjectRecord& o : std::as_const(page->model.PageObjects))
        if (o.ObjectType == type && o.Text.trimmed().startsWith(text))
            return &o;
    return nullptr;
}

/// The object's centre on the visible page, the page scrolled to it.
QPoint onPage(FormMain* f, const PageObjectRecord& o)
{
    const QPoint c((o.Left + o.Right) / 2, (o.Top + o.Bottom) / 2);
    f->VScroll1->setValue(std::clamp(c.y() - f->PictureMain->height() / 2, 0, std::max(0, f->VScroll1->Max())));
    f->HScroll1->setValue(std::clamp(c.x() - f->PictureMain->width() / 2, 0, std::max(0, f->HScroll1->Max())));
    return c - QPoint(f->HScroll1->Value(), f->VScroll1->Value());
}

/// Clicks field `index` of the `count` fields of a strip area of the page window.
void pressStrip(FormMain* page, const char* strip, int index, int count)
{
    auto* area = page->findChild<QLabel*>(QString::fromLatin1(strip));
    ASSERT_NE(area, nullptr) << strip;
    ASSERT_TRUE(area->isVisible()) << strip;
    const int w = area->width() / count;
    QTest::mouseMove(area, QPoint(index * w + w / 2, area->height() / 2));
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(index * w + w / 2, area->height() / 2));
    QTest::qWait(200);
}

} // namespace

// Pack 5 from its start page: the book opens on its unit page, whose contents lead to the units; the
// unit strip steps between units and back to the unit page; unit 2's tabs lead to its Work Book, and
// its lesson page's movie plays. Every strip lies on the window, drawn with words.
TEST_F(LauncherWalk, PackFiveReachesUnitTwosWorkBookAndMovie)
{
    storeProperty(1010, QStringLiteral("Pack"), QStringLiteral("5"));
    startLauncher();
    chooseRunFromHardFirst(10);
    if (HasFatalFailure())
        return;
    FormSelectBook* start = pressEdition(10);
    ASSERT_NE(start, nullptr) << said().join(u'\n').toStdString();
    shot(start, QStringLiteral("launcher_ed10_pack5_start"));
    auto* book = start->findChild<QPushButton*>(QStringLiteral("StartPageCommand_Book1"));
    ASSERT_NE(book, nullptr);
    clearSaid(); // the pack's start says that its setup takes no fonts from the copy
    click(book);
    QTest::qWait(300);
    FormMain* page = FormMain::instance();
    ASSERT_NE(page, nullptr) << said().join(u'\n').toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
    EXPECT_TRUE(said().isEmpty()) << said().join(u'\n').toStdString();
    const QString code = programState().BookCode;
    EXPECT_EQ(programState().CurrentPageKey, code + "UAAL01");
    shot(page, QStringLiteral("launcher_ed10_pack5_contents"));
    EXPECT_TRUE(controlsOutside(page).isEmpty()) << controlsOutside(page).join(u'\n').toStdString();

    // The contents: unit 1's line opens unit 1.
    const PageObjectRecord* link = objectOnPage(page, OTHyperlink, code + "U01");
    ASSERT_NE(link, nullptr) << "the contents lead to the units";
    click(page->PictureMain, onPage(page, *link));
    QTest::qWait(200);
    EXPECT_EQ(programState().CurrentPageKey, code + "U01L01");

    // The unit strip: the unit after, the unit page, and the unit after again.
    pressStrip(page, "ShockwaveFlashUnits", 2, 3);
    EXPECT_EQ(programState().CurrentPageKey.left(code.size() + 3), code + "U02");
    pressStrip(page, "ShockwaveFlashUnits", 1, 3);
    EXPECT_EQ(programState().CurrentPageKey.left(code.size() + 3), code + "UAA");
    pressStrip(page, "ShockwaveFlashUnits", 2, 3);
    pressStrip(page, "ShockwaveFlashUnits", 2, 3);
    ASSERT_EQ(programState().CurrentPageKey.left(code.size() + 3), code + "U02");

    // Unit 2's Work Book, then its lesson page's movie.
    Button* workBook = tabCaptioned(page, QStringLiteral("Work Book"));
    ASSERT_NE(workBook, nullptr) << "unit 2 has a Work Book";
    click(workBook);
    QTest::qWait(200);
    EXPECT_EQ(programState().CurrentPageKey, code + "U02W01");
    shot(page, QStringLiteral("launcher_ed10_pack5_workbook"));
    Button* lesson = tabCaptioned(page, QStringLiteral("Lesson"));
    ASSERT_NE(lesson, nullptr);
    click(lesson);
    QTest::qWait(200);
    const PageObjectRecord* movie = objectOnPage(page, OTMovie);
    ASSERT_NE(movie, nullptr) << programState().CurrentPageKey.toStdString();
    clearSaid();
    click(page->PictureMain, onPage(page, *movie));
    QTRY_VERIFY_WITH_TIMEOUT(said().join(u'|').contains(QStringLiteral("Movie")), 20000);
    EXPECT_EQ(said().size(), 1) << said().join(u'|').toStdString();
    closeEdition();
}

// The combined pack's "Online" tab in the demo: no web application runs beside it, so the tab says
// that its page is not part of the demo; no developer's address reaches the learner.
TEST_F(LauncherWalk, CombinedPackOnlineTabSaysItIsNotPartOfTheDemo)
{
    FormSelectBook* start = startCombinedPack();
    ASSERT_NE(start, nullptr);
    FormMain* page = openIntroPart(start, 1);
    ASSERT_NE(page, nullptr);
    QList<QUrl> opened;
    InternetNavigator1::setOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    Button* online = tabCaptioned(page, QStringLiteral("Online"));
    ASSERT_NE(online, nullptr) << "the combined pack's parts have an Online tab";
    click(online);
    QTest::qWait(200);
    InternetNavigator1::setOpener({});
    const QString text = page->WebBrowser2->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("not part of this demo"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("http"))) << text.toStdString();
    EXPECT_TRUE(opened.isEmpty()) << "no address opened";
    closeEdition();
}

namespace {

/// The centre of field `index` of the `count` fields of a strip area, in the strip.
QPoint stripField(QWidget* area, int index, int count)
{
    const int w = area->width() / count;
    return QPoint(index * w + w / 2, area->height() / 2);
}

} // namespace

// Pack 5's strips on units 1 and 2 of Books 1 and 2: none of them stands over a tab or another
// button; with the help pictures switched on ("Help on"), the pointer over each tool of the tool
// strip, each field of the unit strip and the translate strip shows its help picture from the help
// library, the picture its button names, and leaving the strip takes it away.
TEST_F(LauncherWalk, PackFiveStripsStandClearOfTheTabsAndShowTheirHelp)
{
    storeProperty(1010, QStringLiteral("Pack"), QStringLiteral("5"));
    startLauncher();
    chooseRunFromHardFirst(10);
    if (HasFatalFailure())
        return;
    FormSelectBook* start = pressEdition(10);
    ASSERT_NE(start, nullptr) << said().join(u'\n').toStdString();

    // No strip over a tab, nor over any other button, on every unit the strip steps to.
    const auto stripsStandClear = [this](FormMain* page, const QString& code, const QString& shotName) {
        const QStringList strips = {QStringLiteral("CmdTabFlash"), QStringLiteral("ShockwaveFlashTools"),
                                    QStringLiteral("ShockwaveFlashUnits"), QStringLiteral("ShockwaveFlashShowAnswer"),
                                    QStringLiteral("ShockwaveFlashTranslate")};
        for (int unit : {1, 2}) {
            SCOPED_TRACE(unit);
            pressStrip(page, "ShockwaveFlashUnits", 2, 3);
            ASSERT_EQ(programState().CurrentPageKey.left(code.size() + 3),
                      code + QStringLiteral("U%1").arg(unit, 2, 10, QChar(u'0')));
            shot(page, shotName.arg(unit));
            int tabs = 0;
            for (Button* tab : std::as_const(page->CmdTab))
                tabs += tab && tab->isVisible() ? 1 : 0;
            EXPECT_GE(tabs, 2) << "the unit shows its parts' tabs";
            QStringList overStrips;
            for (const QString& pair : pressableOverlaps(page, strips))
                if (pair.contains(QStringLiteral("Flash")))
                    overStrips << pair;
            EXPECT_TRUE(overStrips.isEmpty()) << overStrips.join(u'\n').toStdString();
        }
    };
    // A book from its button on the start page: it opens with nothing said.
    const auto openBook = [&](const char* command) -> FormMain* {
        auto* button = start->findChild<QPushButton*>(QString::fromLatin1(command));
        EXPECT_TRUE(button && button->isVisible()) << command;
        if (!button)
            return nullptr;
        clearSaid();
        click(button);
        QTest::qWait(300);
        EXPECT_TRUE(said().isEmpty()) << command << ": " << said().join(u'\n').toStdString();
        FormMain* page = FormMain::instance();
        if (page)
            EXPECT_TRUE(QTest::qWaitForWindowExposed(page));
        return page;
    };

    // Book 2 first, before any other book has chosen a content folder: the demo carries it, so it
    // opens on its unit page (its start part first), whatever folder the program was started from.
    FormMain* page = openBook("StartPageCommand_Book2");
    ASSERT_NE(page, nullptr) << "Book 2 opens";
    const QString codeTwo = programState().BookCode;
    EXPECT_EQ(programState().CurrentPageKey.left(codeTwo.size() + 3), codeTwo + "UAA");
    shot(page, QStringLiteral("launcher_ed10_pack5_book2_contents"));
    stripsStandClear(page, codeTwo, QStringLiteral("launcher_ed10_pack5_book2_unit%1"));
    if (HasFatalFailure())
        return;
    // Back on the start page the way a learner goes, then Book 1.
    ASSERT_TRUE(page->ButtonControl.value(0) && page->ButtonControl[0]->isVisible());
    click(page->ButtonControl[0]);
    QTRY_VERIFY_WITH_TIMEOUT(FormMain::instance() == nullptr, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(start->isVisible(), 5000);

    page = openBook("StartPageCommand_Book1");
    ASSERT_NE(page, nullptr) << "Book 1 opens";
    const QString code = programState().BookCode;
    EXPECT_NE(code, codeTwo);
    stripsStandClear(page, code, QStringLiteral("launcher_ed10_pack5_unit%1"));
    if (HasFatalFailure())
        return;

    // Hover help, switched on by its button.
    ASSERT_TRUE(page->ButtonShowHelp.value(1) && page->ButtonShowHelp[1]->isVisible());
    click(page->ButtonShowHelp[1]);
    QTest::qWait(100);
    const auto help = Platform::resourceLibrary(page->HelpDllHandle);
    ASSERT_TRUE(help) << "the page window holds its help library";
    struct Hover {
        const char* strip;
        int field, fields;
        const char* picture;
    };
    const Hover hovers[] = {
        {"ShockwaveFlashTools", 0, 8, "HelpText"},   {"ShockwaveFlashTools", 1, 8, "HelpMemo"},
        {"ShockwaveFlashTools", 2, 8, "HelpCheck"},  {"ShockwaveFlashTools", 3, 8, "HelpBox"},
        {"ShockwaveFlashTools", 4, 8, "HelpBox"},    {"ShockwaveFlashTools", 5, 8, "HelpLine"},
        {"ShockwaveFlashTools", 6, 8, "HelpRecord"}, {"ShockwaveFlashUnits", 0, 3, "HelpUnits"},
        {"ShockwaveFlashUnits", 1, 3, "HelpUnits"},  {"ShockwaveFlashUnits", 2, 3, "HelpUnits"},
        {"ShockwaveFlashTranslate", 0, 1, "HelpTranslate"},
    };
    for (const Hover& h : hovers) {
        SCOPED_TRACE(std::string(h.strip) + " " + std::to_string(h.field));
        auto* area = page->findChild<QLabel*>(QString::fromLatin1(h.strip));
        ASSERT_NE(area, nullptr);
        // From the page's own area onto the field, as the pointer comes.
        QTest::mouseMove(page->PictureMain, QPoint(20, 20));
        QTest::qWait(50);
        EXPECT_FALSE(page->Picture2->isVisible());
        QTest::mouseMove(area, stripField(area, h.field, h.fields));
        QTest::qWait(100);
        EXPECT_TRUE(page->Picture2->isVisible()) << "a help picture under the pointer";
        const QImage want = help->bitmap(QString::fromLatin1(h.picture));
        EXPECT_FALSE(want.isNull()) << h.picture << " is in the help library";
        EXPECT_FALSE(page->Picture2->pixmap().isNull());
        if (!want.isNull() && !page->Picture2->pixmap().isNull())
            EXPECT_EQ(page->Picture2->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                      want.convertToFormat(QImage::Format_RGB32))
                << h.picture;
        if (h.field == 0)
            shot(page, QStringLiteral("launcher_ed10_pack5_help_%1").arg(QString::fromLatin1(h.picture)));
    }
    QTest::mouseMove(page->PictureMain, QPoint(20, 20));
    QTest::qWait(50);
    EXPECT_FALSE(page->Picture2->isVisible()) << "leaving the strip takes the picture away";
    // The show-help pair says what it does too.
    QTest::mouseMove(page->ButtonShowHelp[0], QPoint(page->ButtonShowHelp[0]->width() / 2, 5));
    QTest::qWait(100);
    EXPECT_TRUE(page->Picture2->isVisible()) << "the show-help button's own help picture";
    if (const QImage want = help->bitmap(QStringLiteral("HelpHelp")); !want.isNull())
        EXPECT_EQ(page->Picture2->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                  want.convertToFormat(QImage::Format_RGB32));
    else
        ADD_FAILURE() << "HelpHelp is in the help library";
    QTest::mouseMove(page->PictureMain, QPoint(20, 20));
    QTest::qWait(50);

    // The answer strip shows on a page with an answer key only (the lesson page has none, its Work
    // Book has one), and the check-answer button it stands for never shows beside the window.
    EXPECT_FALSE(page->ShockwaveFlashShowAnswer->isVisible()) << "the lesson page has no answers";
    Button* workBook = tabCaptioned(page, QStringLiteral("Work Book"));
    ASSERT_NE(workBook, nullptr);
    click(workBook);
    QTest::qWait(200);
    ASSERT_EQ(programState().CurrentPageKey, code + "U02W01");
    EXPECT_TRUE(page->ShockwaveFlashShowAnswer->isVisible()) << "the Work Book has answers";
    EXPECT_FALSE(page->CheckCorrectAnswer->isVisible());
    EXPECT_TRUE(controlsOutside(page).isEmpty()) << controlsOutside(page).join(u'\n').toStdString();
    shot(page, QStringLiteral("launcher_ed10_pack5_workbook_answers"));
    closeEdition();
}
