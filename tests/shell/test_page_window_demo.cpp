// The demo edition's Book 2 from the start screen into the page window, in both page-window layouts:
// the standard look's controls where the layout puts them, a walk through parts, pages and units,
// and screenshots to look at.
#include "PageReach.h"
#include "ShellTestSupport.h"
#include "shell/FormSelectBook.h"

#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/CommonDialogs.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "page/FormMain.h"
#include "platform/PeResources.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBrowser>

namespace {

class PageWindowDemoTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        const QString edition = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/");
        const QString resources = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/");
        if (!QDir(edition).exists() || !QFile::exists(resources + "Help.dll"))
            GTEST_SKIP() << "the demo edition is not built";
        // The program folder: the resource and help libraries and the page archive of the demo.
        ASSERT_TRUE(useInstalledDemo(dir(), 2, "Lindmoor32.dll", true));
        ProgramState& s = programState();
        s.PageArchiveInverted = true;
        s.CheckAnswerButtonPos = {700, 63};
        s.UnitNavigatorButtonPos = {531, 65};
        s.TranslateButtonPos = {642, 72};
        Lock::SaveOptionFlag("Transition", true);
        Lock::SaveOptionFlag("OptionBlackBack", true);
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            shown.append(text);
            return 1;
        };
        FormMain::install();
        Shell::installStartScreen();
    }
    void TearDown() override
    {
        delete FormMain::instance();
        Shell::destroyStartScreen();
        if (programState().ResourceDllHandle)
            Platform::freeResourceLibrary(programState().ResourceDllHandle);
        ShellTest::TearDown();
    }

    FormMain* openBookTwo() { return openBook(2); }
    /// The book of the start screen's button `index` (0 the introductory book), in the page window.
    FormMain* openBook(int index)
    {
        Services::hooks().showFormSelectBook();
        FormSelectBook* start = Shell::startScreen();
        EXPECT_NE(start, nullptr);
        if (!start)
            return nullptr;
        start->ButtonPush_Click(index);
        QTest::qWait(20);
        return FormMain::instance();
    }

    void screenshot(FormMain* f, const QString& name)
    {
        QDir().mkpath(QUENDA_BINARY_DIR "/screens");
        f->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/") + name + ".png");
    }

    QStringList shown;
};

} // namespace

TEST_F(PageWindowDemoTest, BookTwoOpensAndTheLearnerWalksThroughIt)
{
    FormMain* f = openBookTwo();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(Shell::startScreen()->isVisible()) << "the start screen goes while a book is open";
    EXPECT_EQ(programState().CurrentPageKey, "T2UAAq01");
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // The standard look of the 800-pixel layout.
    EXPECT_EQ(f->size(), QSize(800, 600));
    EXPECT_EQ(f->VScroll1->pos(), QPoint(723, 104));
    EXPECT_EQ(f->HScroll1->pos(), QPoint(41, 518));
    EXPECT_EQ(f->ButtonControl[0]->pos(), QPoint(773, 0));
    EXPECT_EQ(f->ButtonControl[2]->pos(), QPoint(653, 0));
    EXPECT_EQ(f->ButtonUnitnavigator[0]->pos(), QPoint(531, 65));
    EXPECT_EQ(f->ButtonTools[0]->pos(), QPoint(78, 543));
    EXPECT_TRUE(f->ButtonShowHelp[1]->isVisible());
    EXPECT_FALSE(f->ButtonShowHelp[1]->Picture().isNull()) << "show-help pictures from Help.dll";
    EXPECT_EQ(f->PictureMain->size(), QSize(680, 412));
    screenshot(f, "page_window_start");

    f->ButtonUnitnavigator[2]->Click();
    EXPECT_EQ(programState().CurrentPageKey, "T2U01L01");
    QStringList tabs;
    for (Button* b : std::as_const(f->CmdTab))
        tabs << b->Caption();
    EXPECT_TRUE(tabs.contains("Lesson") && tabs.contains("Activities") && tabs.contains("Grammar")) << tabs.join(',').toStdString();
    f->CmdPageNumber[1]->Click();
    EXPECT_EQ(programState().CurrentPageKey, "T2U01L02");
    EXPECT_GT(f->VScroll1->Max(), 0);
    EXPECT_GT(f->HScroll1->Max(), 0);
    f->MouseWheel1_MouseWheel(-120);
    EXPECT_EQ(f->VScroll1->Value(), 50);
    screenshot(f, "page_window_large_page");

    for (auto it = f->CmdTab.begin(); it != f->CmdTab.end(); ++it)
        if (it.value()->Caption() == "Grammar")
            it.value()->Click();
    EXPECT_TRUE(f->WebBrowser1->isVisible());
    EXPECT_TRUE(f->WebBrowser1->toPlainText().contains("be")) << f->WebBrowser1->toPlainText().toStdString();
    // The page is stored in code page 1256, which has the Arabic yeh and kaf only: the reader sees the
    // Persian letters.
    const QString grammar = f->WebBrowser1->toPlainText();
    EXPECT_TRUE(grammar.contains(QChar(0x06CC))) << "the Persian yeh";
    EXPECT_FALSE(grammar.contains(QChar(0x064A)) || grammar.contains(QChar(0x0643))) << grammar.toStdString();
    screenshot(f, "page_window_html");
    f->WebBrowser1_BeforeNavigate2(QUrl("T2U02L01_GO"));
    EXPECT_EQ(programState().CurrentPageKey, "T2U02L01");
    f->CmdPrev_Click();
    EXPECT_EQ(programState().CurrentPageKey, "T2U01G01");

    // Every unit of the book opens, to the last.
    for (int n = 0; n < 20; ++n)
        f->ButtonUnitnavigator[2]->Click();
    EXPECT_EQ(programState().CurrentPageKey, "T2U16L01");
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();

    // Leaving the book shows the start screen again.
    f->ButtonControl[0]->Click();
    EXPECT_EQ(FormMain::instance(), nullptr);
    EXPECT_TRUE(Shell::startScreen()->isVisible());
}

TEST_F(PageWindowDemoTest, HoverHelpPicturesComeFromTheHelpLibrary)
{
    FormMain* f = openBookTwo();
    ASSERT_NE(f, nullptr);
    f->ButtonShowHelp_Click(1); // help on
    EXPECT_FALSE(Lock::GetOptionFlag("ShowHelp"));
    f->ButtonUnitnavigator_MouseMove(0);
    EXPECT_TRUE(f->Picture2->isVisible());
    EXPECT_EQ(f->Picture2->pos(), QPoint((800 - 360) / 2, (600 - 60) / 2)) << "centred on the window";
    screenshot(f, "page_window_hover_help");
    f->HideHelpPicture();
    EXPECT_FALSE(f->Picture2->isVisible());
    f->ButtonShowHelp_Click(0); // help off
    EXPECT_TRUE(Lock::GetOptionFlag("ShowHelp"));
    f->ButtonUnitnavigator_MouseMove(0);
    EXPECT_FALSE(f->Picture2->isVisible());
    f->ButtonShowHelp_MouseMove(0); // the show-help buttons explain themselves whatever the state
    EXPECT_TRUE(f->Picture2->isVisible());
}

TEST_F(PageWindowDemoTest, TheLargeLayoutPlacesTheControlsInItsColumn)
{
    programState().LayoutMode = 1;
    FormMain* f = openBookTwo();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->size(), QSize(1024, 768));
    EXPECT_EQ(f->PictureMain->size(), QSize(908, 562));
    EXPECT_EQ(f->VScroll1->pos(), QPoint(945, 104));
    EXPECT_EQ(f->VScroll1->height(), 562) << "the vertical bar takes its big track's size";
    EXPECT_EQ(f->HScroll1->pos(), QPoint(41, 668));
    EXPECT_EQ(f->ButtonControl[0]->pos(), QPoint(997, 0));
    EXPECT_EQ(f->ButtonTools[0]->pos(), QPoint(78, 700));
    f->ButtonUnitnavigator[2]->Click();
    f->CmdPageNumber[1]->Click();
    screenshot(f, "page_window_layout1");
}

TEST_F(PageWindowDemoTest, ThePrintButtonPrintsTheDemoPagesThroughThePrintDialog)
{
    FormMain* f = openBookTwo();
    ASSERT_NE(f, nullptr);
    f->ButtonUnitnavigator[2]->Click();
    ASSERT_TRUE(f->ButtonPrint->isVisible()) << "the learner can reach the print button";
    EXPECT_FALSE(f->ButtonPrint->Picture().isNull());
    QStringList printed;
    mCommonDialog::printDialogRunner() = [&](QPrintDialog& d) {
        const QString pdf = dir() + QString("page%1.pdf").arg(printed.size());
        d.printer()->setOutputFormat(QPrinter::PdfFormat);
        d.printer()->setOutputFileName(pdf);
        printed << pdf;
        return int(QDialog::Accepted);
    };
    const QPoint middle(f->ButtonPrint->width() / 2, f->ButtonPrint->height() / 2);
    QTest::mouseClick(f->ButtonPrint, Qt::LeftButton, {}, middle);
    for (auto it = f->CmdTab.begin(); it != f->CmdTab.end(); ++it)
        if (it.value()->Caption() == "Grammar")
            it.value()->Click();
    ASSERT_TRUE(f->WebBrowser1->isVisible());
    QTest::mouseClick(f->ButtonPrint, Qt::LeftButton, {}, middle);
    mCommonDialog::printDialogRunner() = nullptr;
    ASSERT_EQ(printed.size(), 2);
    for (const QString& pdf : printed) {
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << pdf.toStdString();
        EXPECT_TRUE(file.read(4) == "%PDF") << pdf.toStdString();
    }
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
}

// Every page of every book the start screen opens, each unit to the book's last, each part and page
// as the learner reaches it with the tabs and page buttons: scrolled to its ends, the page area shows
// every object of the page whole, and each movie icon links a movie the demo carries.
TEST_F(PageWindowDemoTest, EveryObjectOfEveryPageCanBeScrolledIntoView)
{
    PageReach reach;
    int pages = 0;
    for (int book = 0; book <= 3; ++book) {
        SCOPED_TRACE("book button " + std::to_string(book));
        FormMain* f = openBook(book);
        ASSERT_NE(f, nullptr);
        pages += checkEveryPageOfTheBook(f, reach);
        f->ButtonControl_Click(0);
        QTest::qWait(20);
    }
    EXPECT_GT(pages, 4 * 16) << "every unit of the four books";
    EXPECT_GT(reach.movies, 1) << "the lesson pages' movie icons";
}
