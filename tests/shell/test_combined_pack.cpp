// The combined pack (edition 10, pack 11): its start-screen routing, launcher menus and part
// openers, and the series openers it shares with editions 11, 19 and 20.
#include "ShellTestSupport.h"
#include "shell/FormSelectBook.h"
#include "shell/SeriesOpeners.h"
#include "shell/SkinPictures.h"

#include "controls/Button.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/windows/FormPopUp.h"
#include "platform/PeResources.h"

#include <QAction>
#include <QFile>
#include <QScreen>
#include <QMenu>

using namespace Shell;

namespace {

// Runs the launcher without opening its real windows: the hooks write each request into a list,
// and the tests compare the lists. A book opened through showFormMain adds its BookCode to
// `pages`, while a page opened by key adds that key to `pageKeys`, so the two ways of opening can
// be told apart.
class CombinedPackTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ProgramState& s = programState();
        s.EditionNumber = 10;
        s.PackNumber = 11;
        s.BookCode = "T0";
        s.IndexFileName = "Index.idx";
        s.JoinedFileName = "joined.dlx";
        s.TempFolder = dir() + "tmp/";
        s.ProgramFolder = dir();
        s.MediaFolder = dir();
        s.CurrentUser = "default";
        // The book code is read when the window is asked for, so the list shows what the opener
        // had set by then, not what the state holds at the end.
        Services::hooks().showFormMain = [this] { pages << programState().BookCode; };
        Services::hooks().showFormUser = [this] { learner << "FormUser"; };
        Services::hooks().showFormUserAccount = [this] { learner << "FormUserAccount"; };
        // Every request is noted, even a declined one. The openers take 2 as a refusal and stop; 0
        // lets them go on.
        Services::hooks().locateMediaDisc = [this](int16_t mode) -> int16_t {
            discModes << mode;
            return declineDisc ? 2 : 0;
        };
        Services::hooks().showFormHelpMovie = [this] { actions << "movie"; };
        Services::hooks().showFormQuiz = [this] { actions << "quiz"; };
        Services::hooks().showFormUpdate = [this] { actions << "update"; };
        setPageWindowAt([this](const QString& key) { pageKeys << key; });
        installLauncherMenus();
        Lock::SaveOptionFlag("OptionBlackBack", true);
    }
    void TearDown() override
    {
        // The callback captures the fixture, so it is cleared first. The start screen then goes
        // before the menus it pops up and before the resource library that may have supplied its
        // pictures. The handle is 0 in tests that loaded no library.
        setPageWindowAt({});
        start.reset();
        FormPopUp::unload();
        if (programState().ResourceDllHandle)
            Platform::freeResourceLibrary(programState().ResourceDllHandle);
        ShellTest::TearDown();
    }
    FormSelectBook* loadStartScreen()
    {
        // The answer has to be armed before the window is shown: the box is modal, so no later
        // line of the test would run to close it.
        answerNextMessageBox(2); // the combined pack's first activation offers the tutorial: no
        start = std::make_unique<FormSelectBook>();
        start->Form_Load();
        start->show();
        QTest::qWait(10);
        return start.get();
    }

    std::unique_ptr<FormSelectBook> start;
    QStringList pages, learner, actions, pageKeys;
    QList<int16_t> discModes;
    bool declineDisc = false;
};

} // namespace

TEST_F(CombinedPackTest, MenusHoldTheirItems)
{
    FormPopUp* f = FormPopUp::instance();
    EXPECT_EQ(f->LindmoorIntro->title(), "Lindmoor");
    // The items are keyed by their number from 1, not by position: with four parts the last one is
    // Parts[4]. Its caption follows from units 4 * 4 - 3 = 13 to 4 * 4 = 16.
    EXPECT_EQ(f->Parts.size(), 4);
    EXPECT_EQ(f->Parts[4]->text(), "Part4 - Units 13 to 16");
    EXPECT_EQ(f->Harrowgate[2]->text(), "Harrowgate for Listening - Developing");
    EXPECT_EQ(f->Larkspur[3]->text(), "Larkspur - Book3");
    EXPECT_EQ(f->Wordhaven.size(), 7);
    EXPECT_EQ(f->Wordhaven[5]->text(), "Wordhaven - Pre-Intermediate && Intermediate - British")
        << "the ampersand is shown, not taken as a shortcut";
    EXPECT_EQ(f->Session.size(), 16);
    EXPECT_EQ(f->Session[1]->text(), "Cadencia Video Training - Session 01");
    EXPECT_EQ(f->Session[15]->text(), "Cadencia Video Training - Session 15");
    // Sixteen session items exist but only fifteen are offered; the last stays in the menu,
    // hidden.
    EXPECT_FALSE(f->Session[16]->isVisible());
    EXPECT_TRUE(f->Session[15]->isVisible());
    EXPECT_FALSE(f->isVisible());
}

TEST_F(CombinedPackTest, EveryIndexWithAndWithoutThePopup)
{
    FormSelectBook* f = loadStartScreen();
    EXPECT_EQ(f->openerName(), "ButtonClickLindmoor3CorvaneAllPopup");
    FormPopUp* menus = FormPopUp::instance();
    struct Case {
        int index;
        QMenu* menu;       ///< the menu ShowPopup True pops up (nullptr: none)
        int16_t selected;  ///< SelectedBookPack afterwards (0: unchanged from 0)
    };
    const Case cases[] = {
        {0, menus->LindmoorIntro, 6},  {1, menus->LindmoorIntro, 7},         {2, menus->LindmoorIntro, 8},
        {3, menus->LindmoorIntro, 9},  {12, menus->HarrowgateforListening, 0}, {13, menus->LarkspurBook, 0},
        {14, menus->WordhavenBook, 0}, {15, menus->CadenciaVideoTraining, 0},  {11, nullptr, 0},
        {16, nullptr, 0},              {19, nullptr, 0},
    };
    for (const Case& c : cases) {
        // The opener takes its flag as a 16-bit number, -1 for true and 0 for false. Each index
        // runs both ways because the book must be selected even when no menu is wanted: index 2
        // gives 8 in both passes.
        for (int16_t show : {int16_t(-1), int16_t(0)}) {
            // Selection and menus are reset before each call, so a value or an open menu left by
            // the previous pass cannot satisfy the checks.
            programState().SelectedBookPack = 0;
            for (QMenu* m : {menus->LindmoorIntro, menus->HarrowgateforListening, menus->LarkspurBook,
                             menus->WordhavenBook, menus->CadenciaVideoTraining})
                m->hide();
            // The opener takes both arguments by reference, so they need variables of their own,
            // and the index can be checked for changes afterwards.
            int16_t index = int16_t(c.index), showPopup = show;
            f->ButtonClickLindmoor3CorvaneAllPopup(index, showPopup);
            EXPECT_EQ(index, c.index) << "the index is never changed";
            EXPECT_EQ(programState().SelectedBookPack, c.selected) << c.index;
            const bool popped = c.menu && c.menu->isVisible();
            EXPECT_EQ(popped, show != 0 && c.menu != nullptr) << c.index << " show " << show;
            if (c.menu)
                c.menu->hide();
        }
    }
    EXPECT_TRUE(pages.isEmpty()) << "no menu item was chosen";
    // The actions of the other indices.
    struct ActionCase { int index; Action action; };
    const ActionCase table[] = {{4, Action::Credits},  {5, Action::TutorialMovie}, {6, Action::WebSite},
                                {7, Action::Products}, {8, Action::Minimize},      {9, Action::Exit},
                                {10, Action::Learner}, {17, Action::PlacementTest}, {18, Action::Update},
                                {11, Action::Calendar}, {16, Action::None}};
    for (const ActionCase& c : table)
        EXPECT_EQ(combinedAction(c.index), c.action) << c.index;
    // These indices lead to hooks the fixture records. 5, 17 and 18 fill `actions` in that order,
    // while 10 goes to `learner`.
    for (int i : {5, 17, 18, 10}) {
        int16_t index = int16_t(i), show = -1;
        f->ButtonClickLindmoor3CorvaneAllPopup(index, show);
    }
    EXPECT_EQ(actions, QStringList({"movie", "quiz", "update"}));
    EXPECT_EQ(learner, QStringList{"FormUser"});
}

TEST_F(CombinedPackTest, BookTwoPartOneFromTheStartScreen)
{
    // The combined pack's own library dresses the start screen.
    const QString library = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/CorvaneAll.dll");
    if (!QFile::exists(library))
        GTEST_SKIP() << "the demo edition is not built";
    // The library must be loaded before the start screen is built, as that is when the screen gets
    // its pictures. TearDown() frees the handle.
    programState().ResourceDllHandle = Platform::loadResourceLibrary(library);
    FormSelectBook* f = loadStartScreen();
    Button* book2 = f->ButtonPush.value(2);
    ASSERT_NE(book2, nullptr);
    EXPECT_TRUE(book2->isVisible());
    EXPECT_EQ(book2->toolTip(), "Lindmoor 3'rd Edition Book2");
    // The point inside the button matters, not just the click, because the menu is expected to
    // open at the pointer. The same offset is used for the expected position below.
    QTest::mouseMove(book2, QPoint(30, 12));
    QTest::mouseClick(book2, Qt::LeftButton, {}, QPoint(30, 12));
    QMenu* parts = FormPopUp::instance()->LindmoorIntro;
    EXPECT_TRUE(parts->isVisible());
    EXPECT_EQ(f->lastPopup(), parts);
    // At the pointer, as far as the screen lets the menu stand there (the 1024-pixel window may
    // reach past a smaller screen's left edge).
    QPoint at = f->mapToGlobal(book2->pos() + QPoint(30, 12));
    at.setX(qMax(at.x(), f->screen()->availableGeometry().left()));
    EXPECT_EQ(parts->pos(), at);
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    f->grab().save(QUENDA_BINARY_DIR "/screens/combined_pack_start.png");
    // trigger() runs the item without a mouse click, so the menu does not close by itself and is
    // hidden by hand. Button 2 selected book 2, and item 1 then opens its first part: T2 with unit
    // code UAA and last unit 4.
    FormPopUp::instance()->Parts[1]->trigger();
    parts->hide();
    const ProgramState& s = programState();
    EXPECT_EQ(pages, QStringList{"T2"});
    EXPECT_EQ(s.UnitCode, "UAA");
    EXPECT_EQ(s.StartUnitCode, "UAA");
    EXPECT_EQ(s.XmlFileName, "Book2.xml");
    EXPECT_EQ(s.XmlRootTag, "<LindmoorBook2XmlFileVer1.0>");
    // Both archive names differ from the "Index.idx" and "joined.dlx" set in SetUp(), so the
    // opener must have replaced them.
    EXPECT_EQ(s.IndexFileName, "Index1.idx");
    EXPECT_EQ(s.JoinedFileName, "joined1.dlx");
    EXPECT_EQ(s.LastUnitNumber, 4);
    EXPECT_TRUE(s.PageArchiveInverted);
    EXPECT_EQ(s.CheckAnswerButtonPos.Left, 767);
    EXPECT_EQ(s.UnitNavigatorButtonPos.Left, 904);
    EXPECT_EQ(s.TranslateButtonPos.Left, 827);
    EXPECT_EQ(s.LessonPartCount, 14);
    EXPECT_EQ(s.LessonParts[12].Name, "Online");
    EXPECT_EQ(s.LessonParts[12].HtmlPages, 1);
    EXPECT_EQ(s.LessonParts[11].Name, "Quiz");
    EXPECT_EQ(learner, QStringList{"FormUser"});
    // The recording hook leaves UserChosen alone, so the program's own code has to set it around
    // the learner step.
    EXPECT_TRUE(s.UserChosen);
}

TEST_F(CombinedPackTest, PartsClickByChosenBook)
{
    struct Case { int16_t selected; const char* book; const char* root; const char* file; };
    const Case cases[] = {
        {0, "T0", "<SetUp>", "SetUp.xml"}, // nothing chosen yet: the pack's set-up stays
        {6, "T0", "<LindmoorInntroXmlFileVer1.0>", "Intro.xml"},
        {7, "T1", "<LindmoorBook1XmlFileVer1.0>", "Book1.xml"},
        {8, "T2", "<LindmoorBook2XmlFileVer1.0>", "Book2.xml"},
        {9, "T3", "<LindmoorBook3XmlFileVer1.0>", "Book3.xml"},
    };
    for (const Case& c : cases) {
        ProgramState& s = programState();
        // Placeholder values go in before each case, so the first row can show that a selection of
        // 0 leaves book, root tag and file name alone. The unit code and range are still set for
        // it.
        s.BookCode = "T0";
        s.XmlRootTag = "<SetUp>";
        s.XmlFileName = "SetUp.xml";
        s.SelectedBookPack = c.selected;
        for (int part = 1; part <= 4; ++part) {
            FormPopUp::instance()->Parts_Click(part);
            EXPECT_EQ(s.BookCode, c.book) << c.selected;
            EXPECT_EQ(s.XmlRootTag, c.root) << c.selected;
            EXPECT_EQ(s.XmlFileName, c.file) << c.selected;
            // Both places in the pattern take the same letter. Part 3 gives 'A' + 2 = 'C', hence
            // "UCC", with units 4 * 3 - 3 = 9 to 12.
            EXPECT_EQ(s.UnitCode, QString("U%1%1").arg(QChar('A' + part - 1)));
            EXPECT_EQ(s.FirstUnitNumber, 4 * part - 3);
            EXPECT_EQ(s.LastUnitNumber, 4 * part);
        }
    }
    // The count is kept so that the indices just outside 1 to 4 can be shown to open nothing more.
    const int opened = int(pages.size());
    FormPopUp::instance()->Parts_Click(0);
    FormPopUp::instance()->Parts_Click(5);
    EXPECT_EQ(pages.size(), opened) << "other indices do nothing";
}

TEST_F(CombinedPackTest, BookmarkRoadPopsNoMenu)
{
    FormSelectBook* f = loadStartScreen();
    // With the flag at 0 the opener still selects book 3, and Parts_Click() relies on that
    // selection: part 2 then opens T3 at UBB.
    int16_t index = 3, show = 0;
    f->ButtonClickLindmoor3CorvaneAllPopup(index, show);
    FormPopUp::instance()->Parts_Click(2);
    EXPECT_EQ(f->lastPopup(), nullptr);
    EXPECT_FALSE(FormPopUp::instance()->LindmoorIntro->isVisible());
    EXPECT_EQ(pages, QStringList{"T3"});
    EXPECT_EQ(programState().UnitCode, "UBB");
}

TEST_F(CombinedPackTest, BookmarksOpenTheirBooksThroughTheLauncher)
{
    // The bookmark list hands over the start-screen index and the launcher item of the row's book.
    FormSelectBook* f = loadStartScreen();
    struct Case { int index, argument; const char* book; };
    // The first number is the start-screen index, the second the item within that book's menu. {2,
    // 3} is part 3 of book 2, while {12, 2} is the second Harrowgate book and {14, 3} the third
    // Wordhaven one.
    for (const Case& c : {Case{2, 3, "T2"}, Case{12, 2, "H2"}, Case{14, 3, "W3"}}) {
        EXPECT_TRUE(OpenBookmarkedBook(f, c.index, c.argument)) << c.index;
        ASSERT_FALSE(pages.isEmpty());
        EXPECT_EQ(pages.last(), c.book) << c.index;
        EXPECT_EQ(f->lastPopup(), nullptr) << "no menu pops up";
    }
    const qsizetype opened = pages.size();
    // Index 7 leads to the products action rather than a book, and a missing start screen cannot
    // open one; both are refused without a page request.
    EXPECT_FALSE(OpenBookmarkedBook(f, 7, 1));
    EXPECT_FALSE(OpenBookmarkedBook(nullptr, 0, 1));
    EXPECT_EQ(pages.size(), opened);
}

TEST_F(CombinedPackTest, SeriesFromTheMenus)
{
    FormPopUp* m = FormPopUp::instance();
    ProgramState& s = programState();
    // A Lindmoor book first: the series books must not write into its score document.
    s.SelectedBookPack = 8;
    m->Parts_Click(1);
    // This has to hold before going on, since the later file name checks mean something only if a
    // Lindmoor document was in place to be replaced.
    ASSERT_EQ(s.XmlFileName, "Book2.xml");

    m->Harrowgate_Click(1);
    EXPECT_EQ(s.BookCode, "H1");
    EXPECT_FALSE(s.PageArchiveInverted);
    EXPECT_EQ(s.XmlRootTag, "<H1XmlFileVer1.0>");
    EXPECT_EQ(s.XmlFileName, "H1.xml");
    EXPECT_EQ(s.LastUnitNumber, 24);
    EXPECT_EQ(s.LessonPartCount, 10);
    EXPECT_EQ(s.LessonParts[9].Name, "Teacher");

    m->Larkspur_Click(2);
    EXPECT_EQ(s.BookCode, "L2");
    EXPECT_TRUE(s.PageArchiveInverted);
    EXPECT_EQ(s.XmlFileName, "L2.xml");
    EXPECT_EQ(s.LastUnitNumber, 15);
    EXPECT_EQ(s.LessonParts[1].Name, "Lesson1");
    EXPECT_EQ(s.LessonParts[2].Letter, "M");

    m->Wordhaven_Click(3);
    EXPECT_EQ(s.BookCode, "W3");
    EXPECT_EQ(s.UnitCode, "UAAA");
    // The unit code has one letter per unit digit after the "U": three digits give "UAAA", two
    // give "UAA".
    EXPECT_EQ(s.UnitDigits, 3);
    EXPECT_EQ(s.FirstUnitNumber, 1);
    EXPECT_EQ(s.XmlFileName, "W3.xml");

    m->Session_Click(5);
    EXPECT_EQ(s.BookCode, "CA1");
    // A session opens by its page key, with the session number as the unit: 5 becomes "U05". That
    // is why CA1 is missing from `pages` below.
    EXPECT_EQ(pageKeys, QStringList{"CA1U05L01"});
    EXPECT_EQ(s.BookCodeLength, 3);
    EXPECT_EQ(s.XmlFileName, "CA1.xml");
    EXPECT_EQ(pages, QStringList({"T2", "H1", "L2", "W3"}));
    // The first book sets UserChosen, so the openers after it do not ask for the learner again.
    EXPECT_EQ(learner, QStringList{"FormUser"}) << "one learner step in the run";
}

TEST_F(CombinedPackTest, WordhavenLevels)
{
    struct Case { int index; const char* book; int last; int first; int digits; const char* unit; };
    // The opener's numbers have a gap: 1 to 3 are W1 to W3, and 11 to 14 are W4 to W7. Numbers
    // between can be actions, such as 6 for the web site. Books with 60 units use two digits,
    // those with 100 use three, and W7 alone starts at unit 0.
    const Case cases[] = {
        {1, "W1", 60, 1, 2, "UAA"},    {2, "W2", 60, 1, 2, "UAA"},    {3, "W3", 100, 1, 3, "UAAA"},
        {11, "W4", 100, 1, 3, "UAAA"}, {12, "W5", 100, 1, 3, "UAAA"}, {13, "W6", 100, 1, 3, "UAAA"},
        {14, "W7", 100, 0, 3, "UAAA"},
    };
    ProgramState& s = programState();
    // Leaving edition 10 takes the opener out of the combined pack, so the score document name set
    // here must survive every book.
    s.EditionNumber = 19;
    s.PackNumber = 0;
    s.XmlFileName = "Own.xml";
    for (const Case& c : cases) {
        int16_t index = int16_t(c.index);
        ButtonClickWordhaven(index, nullptr);
        EXPECT_EQ(s.BookCode, c.book) << c.index;
        EXPECT_EQ(s.LastUnitNumber, c.last) << c.index;
        EXPECT_EQ(s.FirstUnitNumber, c.first) << c.index;
        EXPECT_EQ(s.UnitDigits, c.digits) << c.index;
        EXPECT_EQ(s.UnitCode, c.unit) << c.index;
        EXPECT_EQ(s.LessonPartCount, 3);
        EXPECT_EQ(s.LessonParts[2].Name, "Exercises");
    }
    EXPECT_EQ(s.XmlFileName, "Own.xml") << "outside the combined pack no score document is set";
    const int opened = int(pages.size());
    int16_t zero = 0;
    s.BookCode = "W5";
    ButtonClickWordhaven(zero, nullptr);
    EXPECT_EQ(pages.size(), opened) << "index 0 opens nothing";
    EXPECT_EQ(s.BookCode, "W5");
    EXPECT_TRUE(learner.isEmpty()) << "no learner step in the Wordhaven opener";
}

TEST_F(CombinedPackTest, ListeningSeriesIndexZeroOpensBookOne)
{
    ProgramState& s = programState();
    for (auto open : {&ButtonClickHarrowgate, &ButtonClickLarkspur}) {
        // L3 is neither expected result, so the check passes only if the opener writes the code
        // itself. The order in `pages` then ties H1 to the first opener and L1 to the second.
        s.BookCode = "L3";
        int16_t zero = 0;
        open(zero, nullptr);
        EXPECT_TRUE(s.BookCode == "H1" || s.BookCode == "L1") << s.BookCode.toStdString();
    }
    EXPECT_EQ(pages, QStringList({"H1", "L1"}));
}

TEST_F(CombinedPackTest, SeriesActionsOfTheirOwnEditions)
{
    EXPECT_EQ(seriesAction(Series::Harrowgate, 5), Action::HelpPicture);
    EXPECT_EQ(seriesAction(Series::Harrowgate, 7), Action::Exit);
    EXPECT_EQ(seriesAction(Series::Harrowgate, 11), Action::None);
    EXPECT_EQ(seriesAction(Series::Larkspur, 11), Action::ProductsPicture);
    EXPECT_EQ(seriesAction(Series::Wordhaven, 6), Action::WebSite);
    // The pack number changes only the Wordhaven answer for index 6; Harrowgate is asked with the
    // same index to show that its answer stays the same.
    programState().PackNumber = 5;
    EXPECT_EQ(seriesAction(Series::Wordhaven, 6), Action::BrandWebSite);
    EXPECT_EQ(seriesAction(Series::Harrowgate, 6), Action::WebSite);
    EXPECT_EQ(seriesAction(Series::Larkspur, 10), Action::Learner);
}

TEST_F(CombinedPackTest, LearnerRoadsHonourTheAccountLogin)
{
    ProgramState& s = programState();
    FormSelectBook* f = loadStartScreen();
    for (bool accounts : {false, true}) {
        s.AccountLoginMode = accounts;
        const QString expected = accounts ? "FormUserAccount" : "FormUser";
        // The first three roads open a book and must ask for the learner on the way; the other
        // four use index 10, which is the learner action itself. Opening a Wordhaven book has no
        // learner step, so that series appears only with index 10.
        const std::function<void()> roads[] = {
            [] { programState().SelectedBookPack = 6; FormPopUp::instance()->Parts_Click(1); },
            [] { ButtonClickCadencia(3); },
            [] { int16_t i = 13; ButtonClickLindmoor3CorvaneAll(i, nullptr); },
            [f] { int16_t i = 10, show = -1; f->ButtonClickLindmoor3CorvaneAllPopup(i, show); },
            [] { int16_t i = 10; ButtonClickHarrowgate(i, nullptr); },
            [] { int16_t i = 10; ButtonClickWordhaven(i, nullptr); },
            [] { int16_t i = 10; ButtonClickLarkspur(i, nullptr); },
        };
        int road = 0;
        for (const auto& r : roads) {
            // Without this reset the first road would count as having chosen the learner, and the
            // following book openers would skip the step.
            s.UserChosen = false;
            learner.clear();
            r();
            EXPECT_EQ(learner, QStringList{expected}) << "road " << road << " accounts " << accounts;
            ++road;
        }
    }
}

TEST_F(CombinedPackTest, DeclinedDiscEndsTheOpeners)
{
    declineDisc = true;
    ProgramState& s = programState();
    s.SelectedBookPack = 7;
    FormPopUp::instance()->Parts_Click(3);
    EXPECT_EQ(s.BookCode, "T1") << "the book is chosen before the disc is asked for";
    FormPopUp::instance()->Harrowgate_Click(2);
    FormPopUp::instance()->Wordhaven_Click(1);
    ButtonClickCadencia(2);
    int16_t i = 20;
    ButtonClickLindmoor3CorvaneAll(i, nullptr);
    EXPECT_TRUE(pages.isEmpty());
    EXPECT_TRUE(pageKeys.isEmpty());
    EXPECT_TRUE(learner.isEmpty()) << "no learner step after a declined disc";
    // Five openers were called and each asked for the disc exactly once, with the same mode; a
    // refusal is not followed by another request.
    EXPECT_EQ(discModes, QList<int16_t>({-3355, -3355, -3355, -3355, -3355}));
}

TEST_F(CombinedPackTest, ThirtySevenButtonOpener)
{
    struct Case { int index; const char* book; const char* unit; bool inverted; };
    // Lindmoor books take four indices each, one per part: 19 is the fourth from 16, so T2 at UDD.
    // T0 has 0 to 3, and T1 to T3 run from 12 to 23. From 24 on each index is a whole book: three
    // Harrowgate, three Larkspur and seven Wordhaven.
    const Case cases[] = {
        {0, "T0", "UAA", true},  {3, "T0", "UDD", true},  {12, "T1", "UAA", true}, {15, "T1", "UDD", true},
        {16, "T2", "UAA", true}, {19, "T2", "UDD", true}, {20, "T3", "UAA", true}, {23, "T3", "UDD", true},
        {24, "H1", "UAA", false}, {26, "H3", "UAA", false}, {27, "L1", "UAA", true}, {29, "L3", "UAA", true},
        {30, "W1", "UAA", true}, {32, "W3", "UAAA", true}, {33, "W4", "UAAA", true}, {36, "W7", "UAAA", true},
    };
    ProgramState& s = programState();
    s.UserChosen = true;
    for (const Case& c : cases) {
        int16_t index = int16_t(c.index);
        ButtonClickLindmoor3CorvaneAll(index, nullptr);
        EXPECT_EQ(s.BookCode, c.book) << c.index;
        EXPECT_EQ(s.UnitCode, c.unit) << c.index;
        // The flag goes from true to false at 24 and back at 27, so the opener has to write it for
        // both kinds of book; merely setting it would fail.
        EXPECT_EQ(s.PageArchiveInverted, c.inverted) << c.index;
    }
    EXPECT_EQ(pages.size(), int(std::size(cases)));
    // Index 17 lies among the parts of T2 here, though it is the placement test in the popup
    // opener. The same number must not be carried from one opener to the other.
    int16_t movie = 5, quiz = 17;
    ButtonClickLindmoor3CorvaneAll(movie, nullptr);
    ButtonClickLindmoor3CorvaneAll(quiz, nullptr);
    EXPECT_EQ(actions, QStringList{"movie"}) << "the 37-button opener has no placement test";
}
