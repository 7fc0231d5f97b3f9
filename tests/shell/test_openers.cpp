/*
 * Presses start-screen buttons through ButtonClick and checks what the openers leave behind: the
 * book fields and lesson-part rows of the shared ProgramState, and the windows asked for through
 * the Services hooks. OpenerTest sets edition 10 and pack 2 before each test and replaces those
 * hooks with counters, so a page window is a number and not a real one. State and counters carry
 * over from click to click within one test, which is how the effect of an earlier book on a later
 * one is seen. GrammarTest adds a registry entry, a small runnable script and drives with chosen
 * labels, to follow the grammar program from its path to its start. The last tests put real
 * widgets on screen and compare the demo's balloons with the message boxes of an installation.
 */
#include "TestEnv.h"
#include "ShellTestSupport.h"
#include "shell/BookOpeners.h"
#include "shell/ButtonBalloon.h"
#include "shell/FormSelectBook.h"
#include "shell/SeriesOpeners.h"
#include "shell/StartScreenActions.h"

#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/Drives.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

using namespace Shell;

namespace {

// One expected lesson-part row. The texts are plain literals so that tables stay short; expectRows
// turns them into QString for the comparison, and html is held against HtmlPages.
struct RowText { const char* name; const char* letter; const char* caption; int html; };

// Compares the whole row table, blank rows included, so rows left over from an earlier book make
// it fail.
void expectRows(const QList<RowText>& expected)
{
    const ProgramState& s = programState();
    // The sizes must agree before the loop indexes LessonParts. A failed ASSERT leaves only this
    // helper; the calling test goes on with its next line.
    ASSERT_EQ(s.LessonParts.size(), expected.size());
    // The count is a field of its own beside the list, so an opener has to keep both in step.
    ASSERT_EQ(s.LessonPartCount, expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const LessonPartRecord& r = s.LessonParts[i];
        EXPECT_EQ(r.Name, QString(expected[i].name)) << "row " << i;
        EXPECT_EQ(r.Letter, QString(expected[i].letter)) << "row " << i;
        EXPECT_EQ(r.Caption, QString(expected[i].caption)) << "row " << i;
        EXPECT_EQ(r.HtmlPages, expected[i].html) << "row " << i;
    }
}

// Fourteen rows of which twelve are filled: the two blank ones at the end count as rows too, so
// LessonPartCount is 14 and not 12. Grammar, row 9, is the only one with an HTML page.
const QList<RowText> kBookRows = {
    {"Start", "q", "Start", 0},         {"Lesson", "L", "Lesson", 0},
    {"Activities", "A", "Activities", 0}, {"SelfStudy", "S", "Self Study", 0},
    {"Video", "F", "Video", 0},         {"Work Book", "W", "Work Book", 0},
    {"ProgressCheck", "P", "P. Check", 0}, {"Expressions", "E", "Expressions", 0},
    {"Vocabulary", "B", "Vocabulary", 0}, {"Grammar", "G", "Grammar", 1},
    {"Teacher", "T", "Teacher", 0},     {"Quiz", "Z", "Quiz", 0},
    {"", "", "", 0},                    {"", "", "", 0},
};

class OpenerTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, so the values below are laid over whatever it prepares.
        ShellTest::SetUp();
        ProgramState& s = programState();
        // Edition 10 with pack 2 is the default here. A test about another pack overwrites
        // PackNumber before its first click.
        s.EditionNumber = 10;
        s.PackNumber = 2;
        // Recognisable values from before any book is opened. The test of book 2 expects both
        // names to survive its click, while CorvaneParts expects them to be replaced by numbered
        // ones.
        s.IndexFileName = "Index.idx";
        s.JoinedFileName = "joined.dlx";
        s.PageArchiveInverted = true;
        // The listening-series test looks for this left edge again: a book there sets it to 0, and
        // an ordinary book must bring 642 back.
        s.TranslateButtonPos = {642, 72};
        s.TempFolder = dir() + "tmp/";
        s.ProgramFolder = dir();
        s.MediaFolder = dir();
        auto& h = Services::hooks();
        // The hooks only count. Whatever else changes during a click, such as UserChosen, is
        // therefore written by the opener's own code and not by a window.
        h.showFormMain = [this] { ++pageWindows; };
        h.showFormUser = [this] { ++userWindows; };
        h.showFormUserAccount = [this] { ++accountWindows; };
        setStopLogoAnimation([this] { ++logoStops; });
    }
    void TearDown() override
    {
        // The callback holds this fixture's address, and the fixture is destroyed after each test,
        // so it is cleared before the base tears down.
        setStopLogoAnimation({});
        ShellTest::TearDown();
    }
    // Presses one start-screen button. The index is passed as a named int16_t, so that a change
    // made to it by ButtonClick would show up in the comparison afterwards.
    void click(Opener opener, int index)
    {
        int16_t i = int16_t(index);
        ButtonClick(opener, i, nullptr);
        EXPECT_EQ(i, index) << "an opener never changes the index";
    }
    // GoogleTest builds a new fixture for each test, so these start at 0 every time but add up
    // over the clicks of one test.
    int pageWindows = 0, userWindows = 0, accountWindows = 0, logoStops = 0;
};

} // namespace

TEST_F(OpenerTest, BookTwoFillsTheCurrentBookState)
{
    click(Opener::Lindmoor3, 2);
    const ProgramState& s = programState();
    expectRows(kBookRows);
    // Seven lengths compared as one list, so a failure prints them all together. They fit the
    // codes below: "T2" has 2 characters, and "UAA" is a prefix of 1 followed by 2 more.
    EXPECT_EQ(QList<int>({s.BookCodeLength, s.UnitPrefixLength, s.UnitDigits, s.LessonLetterLength, s.PageDigits,
                          s.RecordLetterLength, s.RecordNumberDigits}),
              QList<int>({2, 1, 2, 1, 2, 1, 3}));
    EXPECT_EQ(s.BookCode, "T2");
    EXPECT_EQ(s.UnitCode, "UAA");
    // No start unit is set by this opener, unlike the Corvane one, which writes the same code to
    // UnitCode and StartUnitCode.
    EXPECT_EQ(s.StartUnitCode, "");
    EXPECT_EQ(s.FirstUnitNumber, 1);
    EXPECT_EQ(s.LastUnitNumber, 16);
    EXPECT_EQ(s.CurrentPartIndex, 1);
    EXPECT_EQ(s.CurrentPageIndex, 1);
    // What the edition setup gave stays.
    EXPECT_EQ(s.IndexFileName, "Index.idx");
    EXPECT_EQ(s.JoinedFileName, "joined.dlx");
    EXPECT_TRUE(s.PageArchiveInverted);
    EXPECT_EQ(s.XmlRootTag, "");
    EXPECT_EQ(s.TranslateButtonPos.Left, 642);
    EXPECT_EQ(pageWindows, 1);
    EXPECT_EQ(logoStops, 1);
    // Neither counter ever goes down, so a sum of 0 means that both are 0.
    EXPECT_EQ(userWindows + accountWindows, 0) << "this opener has no learner step";
}

TEST_F(OpenerTest, IndicesWithoutRoleDoNothing)
{
    // A known code set beforehand, so that any write to the field by these indices would be
    // noticed.
    programState().BookCode = "T0";
    for (int index : {11, 12, 13, 14, 15, -1, 99})
        click(Opener::Lindmoor3, index);
    EXPECT_EQ(programState().BookCode, "T0");
    EXPECT_EQ(programState().LessonPartCount, 0);
    EXPECT_EQ(pageWindows, 0);
}

TEST_F(OpenerTest, DecliningTheDiscKeepsTheEarlierBooksRows)
{
    click(Opener::Lindmoor3, 2);
    ProgramState& s = programState();
    // Row 12 is blank in a book's table, so a refill would wipe this mark. In the same way "U05"
    // differs from the "UAA" that opening a book writes.
    s.LessonParts[12].Name = "marker";
    s.UnitCode = "U05";
    // The learner declines the disc.
    int16_t askedMode = 0;
    // Answer 2 refuses the disc. The mode is kept as well: askedMode begins at 0, so finding
    // another value later also proves that the question was asked.
    Services::hooks().locateMediaDisc = [&](int16_t mode) -> int16_t {
        askedMode = mode;
        return 2;
    };
    click(Opener::Lindmoor3, 3);
    EXPECT_EQ(askedMode, -3355);
    // Shows the order inside the opener: the book code is written before the disc question, the
    // rows and the unit code after it. A refusal therefore leaves the new code beside the old
    // rows.
    EXPECT_EQ(s.BookCode, "T3") << "steps 1 to 4 stay written";
    EXPECT_EQ(s.LessonPartCount, 14);
    EXPECT_EQ(s.LessonParts[12].Name, "marker") << "the rows are still those of book 2";
    EXPECT_EQ(s.UnitCode, "U05");
    EXPECT_EQ(s.LastUnitNumber, 16);
    // The one window belongs to book 2; the refused click adds none.
    EXPECT_EQ(pageWindows, 1) << "no second page window";
}

TEST_F(OpenerTest, ListeningSeriesBookAfterABookLeavesNoMark)
{
    programState().PackNumber = 5;
    click(Opener::Lindmoor3Brightfen, 2);
    // Differs from kBookRows in three places: the names "WorkBook" and "PCheck", and row 11, which
    // is Extra Work with letter M where the other table has Quiz with Z.
    expectRows({{"Start", "q", "Start", 0},
                {"Lesson", "L", "Lesson", 0},
                {"Activities", "A", "Activities", 0},
                {"SelfStudy", "S", "Self Study", 0},
                {"Video", "F", "Video", 0},
                {"WorkBook", "W", "Work Book", 0},
                {"PCheck", "P", "P. Check", 0},
                {"Expressions", "E", "Expressions", 0},
                {"Vocabulary", "B", "Vocabulary", 0},
                {"Grammar", "G", "Grammar", 1},
                {"Teacher", "T", "Teacher", 0},
                {"Extra Work", "M", "Extra Work", 0},
                {"", "", "", 0},
                {"", "", "", 0}});
    // This book has ten rows and follows one with fourteen. As expectRows checks the size first,
    // the last four rows of the earlier book must really be gone and not just overwritten in part.
    click(Opener::Lindmoor3Brightfen, 12);
    const ProgramState& s = programState();
    expectRows({{"Start", "q", "Start", 0},
                {"Lesson", "L", "Lesson", 0},
                {"Activities", "A", "Activities", 0},
                {"Review", "R", "Review", 0},
                {"Video", "F", "Video", 0},
                {"TestBooklet", "W", "Test Booklet", 0},
                {"Vocabulary", "V", "Vocabulary", 0},
                {"Expressions", "E", "Expressions", 0},
                {"WorkSheet", "S", "WorkSheet", 0},
                {"Teacher", "K", "Teacher", 0}});
    EXPECT_EQ(s.BookCode, "H2");
    EXPECT_EQ(s.LastUnitNumber, 24);
    EXPECT_EQ(s.TranslateButtonPos.Left, 0);
    // Back to an ordinary book, to show that the shorter table and the zeroed button position do
    // not stick.
    click(Opener::Lindmoor3Brightfen, 0);
    EXPECT_EQ(s.TranslateButtonPos.Left, 642);
    EXPECT_EQ(s.LessonPartCount, 14);
    EXPECT_EQ(pageWindows, 3);
}

TEST_F(OpenerTest, OmniboundAndSelvaranUseElevenRows)
{
    for (Opener o : {Opener::Lindmoor3Omnibound, Opener::Lindmoor3Selvaran}) {
        click(o, 1);
        // The count stays 14 even though the named rows end at 10; row 11, which holds Quiz or
        // Extra Work under other openers, is blank here. The second opener runs on the state the
        // first one left.
        EXPECT_EQ(programState().LessonPartCount, 14);
        EXPECT_EQ(programState().LessonParts[10].Name, "Teacher");
        EXPECT_EQ(programState().LessonParts[11].Name, "");
        EXPECT_EQ(programState().BookCode, "T1");
    }
}

TEST_F(OpenerTest, CorvaneParts)
{
    struct Case { int index; const char* unit; int first; int last; const char* idx; const char* dlx; };
    // Each part covers four units, from 4 * index + 1 to 4 * index + 4: index 2 gives 9 to 12. The
    // file names count from 1, so the same index reads Index3.idx.
    const Case cases[] = {
        {0, "UAA", 1, 4, "Index1.idx", "joined1.dlx"},
        {1, "UBB", 5, 8, "Index2.idx", "joined2.dlx"},
        {2, "UCC", 9, 12, "Index3.idx", "joined3.dlx"},
        {3, "UDD", 13, 16, "Index4.idx", "joined4.dlx"},
    };
    ProgramState& s = programState();
    s.PackNumber = 8;
    for (const Case& c : cases) {
        click(Opener::Lindmoor3Corvane, c.index);
        // The book is the same for all four parts; only the units and the archive files change.
        EXPECT_EQ(s.BookCode, "T2");
        EXPECT_EQ(s.UnitCode, c.unit);
        EXPECT_EQ(s.StartUnitCode, c.unit);
        EXPECT_EQ(s.FirstUnitNumber, c.first);
        EXPECT_EQ(s.LastUnitNumber, c.last);
        EXPECT_EQ(s.IndexFileName, c.idx);
        EXPECT_EQ(s.JoinedFileName, c.dlx);
        EXPECT_EQ(s.LessonParts[9].Name, "Grammar");
    }
    // The learner window comes before the first book only.
    EXPECT_EQ(userWindows, 1);
    // The learner hook does nothing but count, so it is the opener that sets this flag. With it
    // set, the three later parts open without asking.
    EXPECT_TRUE(s.UserChosen);
    EXPECT_EQ(pageWindows, 4);

    // With translation hidden the Grammar row loses both its name and its HTML page, yet stays in
    // the table as a blank row, so the rows after it keep their indices.
    s.HideTranslation = true;
    click(Opener::Lindmoor3Corvane, 0);
    EXPECT_EQ(s.LessonParts[9].Name, "");
    EXPECT_EQ(s.LessonParts[9].HtmlPages, 0);
}

// There are two ways to the learner window, the step before a first book and the button with index
// 10, and both must obey AccountLoginMode.
TEST_F(OpenerTest, LearnerChoiceHonoursAccountLoginModeOnEveryRoad)
{
    ProgramState& s = programState();
    s.AccountLoginMode = true;
    s.PackNumber = 6;
    click(Opener::Lindmoor3Corvane, 0); // the learner step before a book
    // Index 10 is an explicit request, so it opens the window again although the step before the
    // book has already asked. One book and three buttons make the four account windows.
    click(Opener::Lindmoor3Corvane, 10); // the learner action
    click(Opener::Lindmoor3, 10);
    click(Opener::Lindmoor3Brightfen, 10);
    EXPECT_EQ(accountWindows, 4);
    EXPECT_EQ(userWindows, 0);
    // The mode is read at each click: switching it off sends the very next request to the other
    // window.
    s.AccountLoginMode = false;
    click(Opener::Lindmoor3, 10);
    EXPECT_EQ(userWindows, 1);
}

TEST_F(OpenerTest, ActionsByIndex)
{
    using A = Action;
    struct Case { Opener opener; QList<A> actions; }; // indices 4 to 14
    // Entry 0 belongs to index 4 and entry 10 to index 14, so Learner, entry 6, is index 10 for
    // each opener. Corvane alone has Products at 7 and Calendar at 11, and only the last two
    // openers have GrammarProgram at 14.
    const Case cases[] = {
        {Opener::Lindmoor3, {A::Credits, A::HelpPicture, A::WebSite, A::Exit, A::Minimize, A::Exit, A::Learner,
                             A::None, A::None, A::None, A::None}},
        {Opener::Lindmoor3Corvane, {A::Credits, A::TutorialMovie, A::WebSite, A::Products, A::Minimize, A::Exit,
                                    A::Learner, A::Calendar, A::None, A::None, A::None}},
        {Opener::Lindmoor3Brightfen, {A::Credits, A::HelpPicture, A::BrandWebSite, A::Exit, A::Minimize, A::Exit,
                                      A::Learner, A::None, A::None, A::None, A::None}},
        {Opener::Lindmoor3Omnibound, {A::Credits, A::HelpPicture, A::BrandWebSite, A::Exit, A::Minimize, A::Exit,
                                      A::Learner, A::None, A::None, A::None, A::GrammarProgram}},
        {Opener::Lindmoor3Selvaran, {A::Credits, A::HelpPicture, A::BrandWebSite, A::Exit, A::Minimize, A::Exit,
                                     A::Learner, A::None, A::None, A::None, A::GrammarProgram}},
    };
    for (const Case& c : cases)
        for (int i = 0; i < c.actions.size(); ++i)
            EXPECT_EQ(actionFor(c.opener, i + 4), c.actions[i]) << int(c.opener) << " index " << i + 4;
    // Pack 10's fourth column of series levels: shown, but no action of the opener's.
    for (int i = 15; i <= 21; ++i) {
        // The same indices mean something for one opener and nothing for the other, so the two
        // cannot share one table although their entries for 4 to 14 are equal.
        EXPECT_EQ(actionFor(Opener::Lindmoor3Omnibound, i), A::PackLevel) << i;
        EXPECT_EQ(actionFor(Opener::Lindmoor3Selvaran, i), A::None) << i;
    }
}

// Works without the fixture, since the opener is asked for by pack number and no button is
// pressed.
TEST(OpenerByPack, EachPackHasOneOpenerAndTheCombinedPackNone)
{
    struct Case {
        int pack;
        // Empty for pack 11, whose buttons are looked up through combinedAction instead of an
        // opener.
        std::optional<Opener> opener;
    };
    const Case cases[] = {
        {2, Opener::Lindmoor3},           {3, Opener::Lindmoor3},          {4, Opener::Lindmoor3Selvaran},
        {5, Opener::Lindmoor3Brightfen},  {6, Opener::Lindmoor3Corvane},   {9, Opener::Lindmoor3Corvane},
        {10, Opener::Lindmoor3Omnibound}, {11, std::nullopt},              {12, Opener::Lindmoor3},
    };
    for (const Case& c : cases) {
        // Checked for the combined pack too, where the result has to be empty; the name comparison
        // below needs an opener and is skipped there.
        EXPECT_EQ(edition10Opener(int16_t(c.pack)), c.opener) << "pack " << c.pack;
        // The start screen's routing names the same opener.
        if (c.opener)
            EXPECT_EQ(Shell::openerName(10, int16_t(c.pack), false), openerName(*c.opener)) << "pack " << c.pack;
    }
}

TEST_F(OpenerTest, StartScreenActionsOpenTheirWindows)
{
    QStringList shown;
    const auto note = [&](QWidget* w) { shown << w->objectName(); };
    // The click does not return while its modal window is open, so the window's name is noted by a
    // callback during that time. The list keeps the order of the two clicks.
    EXPECT_TRUE(whileModal([&] { click(Opener::Lindmoor3, 4); }, note));
    EXPECT_TRUE(whileModal([&] { click(Opener::Lindmoor3, 5); }, note));
    EXPECT_EQ(shown, QStringList({"FormAbout", "FormHelp"}));
    EXPECT_TRUE(programState().HelpPictureName.isEmpty()) << "the help window takes the name";
}

TEST_F(OpenerTest, CommandWords)
{
    struct Case { const char* word; int index; };
    // Matching ignores case but not spelling or spacing: "part one" gives 0, two blanks between
    // the words give -1. The calendar answers only to "CALANDAR", so correcting that word in the
    // program would break the command. The settings word has a value of its own apart from the
    // button indices.
    const Case cases[] = {{"PART ONE", 0}, {"part one", 0}, {"Part Four", 3}, {"about", 4}, {"website", 6},
                          {"Select User", 10}, {"CALANDAR", 11}, {"Calendar", -1}, {"exit", 9},
                          {"settings", kSettingsWord}, {"", -1}, {"PART  ONE", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(CorvaneCommandIndex(c.word), c.index) << c.word;
    programState().PackNumber = 6;
    // The word takes the same road as a press: "part two" is index 1, hence unit "UBB" and one
    // page window.
    RunCorvaneCommandWord("part two", nullptr);
    EXPECT_EQ(programState().UnitCode, "UBB");
    EXPECT_EQ(pageWindows, 1);
}

TEST_F(OpenerTest, WebAddressesOpenOnlyOverHttp)
{
    // Lives until the end of the test, so the addresses opened by the loop and by the click
    // further down are recorded here.
    UrlCatcher catcher;
    struct Case { const char* address; bool opened; };
    // Only the http and https schemes open. Other schemes, an empty text and a bare path must
    // return false and pass nothing on.
    const Case cases[] = {
        {"https://quenda.example.org/", true}, {"http://example.org/a?b=c", true},
        {"file:///etc/passwd", false},         {"javascript:alert(1)", false},
        {"ftp://example.org/", false},         {"", false},
        {"/usr/bin/xterm", false},
    };
    for (const Case& c : cases) {
        // Emptied on each pass, so the size is that of this address alone. The last case opens
        // nothing, which leaves the list empty for the button press after the loop.
        catcher.urls.clear();
        EXPECT_EQ(NavigateToURL(c.address), c.opened) << c.address;
        EXPECT_EQ(catcher.urls.size(), c.opened ? 1 : 0) << c.address;
    }
    click(Opener::Lindmoor3, 6);
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].scheme(), "https");
}

// Adds what the grammar program needs: a folder in the settings and a file there that leaves a
// trace when it runs.
class GrammarTest : public OpenerTest {
protected:
    // Creates the key before writing the value. The folder is stored exactly as given, which lets
    // a test try it with a trailing backslash.
    void setExePath(const QString& folder)
    {
        Platform::registry().createKey(Platform::RegRoot::CurrentUser, "SoftWare\\Syntara");
        Platform::registry().setValue(Platform::RegRoot::CurrentUser, "SoftWare\\Syntara", "ExePath", folder);
    }
    // Writes a shell script under the program's file name. Running it creates the file "started"
    // in the test folder, and that file is how the tests learn of a start, as it happens in
    // another process.
    QString program(const QString& folder, bool executable)
    {
        const QString marker = dir() + "started";
        const QString path = writeFile(folder + "/Syntara.exe", "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n");
        // Without the owner's execute bit the file is there but cannot be run, which is the case a
        // mere check for existence would miss.
        QFile::setPermissions(path, executable ? QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                               : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }
};

TEST_F(GrammarTest, ProgramComesFromOurSettingsAndMustBeAnExecutableFile)
{
    EXPECT_EQ(GrammarProgramPath(), "") << "no settings";
    setExePath(dir() + "nowhere");
    EXPECT_EQ(GrammarProgramPath(), "");
    program("plain", false);
    setExePath(dir() + "plain");
    EXPECT_EQ(GrammarProgramPath(), "") << "not executable";
    // Writing a file inside it turns "Syntara.exe" itself into a folder.
    writeFile("folder/Syntara.exe/inside", "x");
    setExePath(dir() + "folder");
    EXPECT_EQ(GrammarProgramPath(), "") << "a folder is no program";
    const QString good = program("good", true);
    // The stored folder may end in a backslash or not: this test uses one, the next test does
    // without, and both must find the file.
    setExePath(dir() + "good\\");
    EXPECT_EQ(GrammarProgramPath(), QFileInfo(good).absoluteFilePath());
}

TEST_F(GrammarTest, StartsOnlyWithTheDiscAndKeepsMediaFolder)
{
    program("good", true);
    setExePath(dir() + "good");
    ProgramState& s = programState();
    // Differs from the grammar drive used below, so the last check can tell whether the search for
    // that disc overwrote the content's folder.
    s.MediaFolder = "/media/content/";
    // No disc: the learner is asked and cancels; nothing starts.
    answerNextMessageBox(2);
    RunGrammarProgram();
    EXPECT_TRUE(messageBoxAnswered());
    // A start would show only after a moment, so the absence of the file means something only
    // after this wait.
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(dir() + "started"));

    auto* drives = new Platform::FakeDriveProvider({{"/media/grammar/", "GRAMMAR 2", Platform::DriveType::CdRom}});
    // The provider takes over ownership here; the raw pointer is not used again.
    Platform::setDriveProvider(std::unique_ptr<Platform::DriveProvider>(drives));
    RunGrammarProgram();
    // Looks up to 50 times at 50 ms, so 2.5 seconds at most, and stops as soon as the script has
    // left its file.
    for (int i = 0; i < 50 && !QFile::exists(dir() + "started"); ++i)
        QTest::qWait(50);
    EXPECT_TRUE(QFile::exists(dir() + "started"));
    EXPECT_EQ(s.MediaFolder, "/media/content/") << "the grammar disc's drive is not the content's";
}

// Start-screen buttons that lead nowhere in the demo (no calendar, levels pack 10 does not open, the
// grammar program's own disc): the demo edition says so in a balloon at the pressed button, which
// leaves the window free (no box, no focus taken, clicks pass) and goes at the next press or key; a
// real installation does what its start screen says (nothing, or ask for the grammar disc); with the
// grammar disc in a drive the demo starts the program as any installation does.
// A book whose archive is not installed (neither its index on the media nor an update index in the
// program folder): the demo says so beside the button and opens no page window, which would show a
// message naming a missing file over an empty page; a real installation opens the window as always.
// A book the demo carries opens in both.
TEST_F(GrammarTest, ABookTheDemoDoesNotCarrySaysSoAndOpensNoWindow)
{
    // Rewrites the machine settings and then builds a new Registry over them, so that the next
    // click sees the chosen kind of installation. An empty file means no demo mark.
    const auto installAs = [this](bool demo) {
        writeFile("machine/registry.ini", demo ? "[SoftWare\\QuendaDemo]\r\nDemo=True\r\n" : "");
        Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user/registry.ini",
                                                                   dir() + "machine/registry.ini"));
    };
    // Book 1's archive on the media, book 3 with an update index only; books 0 and 2 missing.
    writeFile("123.tzh/" + edition10BookCode(1) + "/Index.idx", QByteArray(20, '\0'));
    // The media and program folders are both dir() in this fixture, so one tree serves for both
    // kinds of index, and the file name alone tells them apart.
    writeFile("123.tzh/" + edition10BookCode(3) + "/Index.idxu", QByteArray(20, '\0'));
    installStartScreen();
    QWidget screen;
    screen.resize(640, 480);
    QPushButton pressed("Book", &screen);
    pressed.setGeometry(520, 420, 100, 40);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    // ButtonClick gets no widget from these tests, so the button the balloon should stand beside
    // is named here.
    setPressedControl(&pressed);

    struct Case {
        int book;
        bool carried;
    };
    for (bool demo : {true, false}) {
        installAs(demo);
        for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{3, true}}) {
            SCOPED_TRACE((demo ? "demo, book " : "installation, book ") + std::to_string(c.book));
            // The counter runs on through all eight presses, so each one is judged by the
            // difference.
            const int before = pageWindows;
            click(Opener::Lindmoor3, c.book);
            QTest::qWait(30);
            QLabel* balloon = shownButtonBalloon(&screen);
            // Both conditions are needed. Book 0 gives a balloon and no window in the demo, but a
            // window and no balloon in an installation; book 1 opens in both.
            const bool says = demo && !c.carried;
            EXPECT_EQ(pageWindows - before, says ? 0 : 1);
            ASSERT_EQ(balloon != nullptr, says);
            if (balloon) {
                EXPECT_EQ(balloon->text(), "This book is not part of this demo.");
                // Any key removes the balloon, so the next press starts with none showing.
                QTest::keyClick(&screen, Qt::Key_Shift);
            }
            EXPECT_FALSE(messageBoxAnswered()) << messageBoxText().toStdString();
        }
    }
    // Design mode reads the loose files of the program folder: never stopped here.
    installAs(true);
    // Book 0 has no index of either kind and the demo is on, so it is design mode alone that lets
    // this window open.
    programState().DesignMode = true;
    const int before = pageWindows;
    click(Opener::Lindmoor3, 0);
    EXPECT_EQ(pageWindows - before, 1);
}

TEST_F(GrammarTest, ButtonsWithoutARoadSpeakOnlyInTheDemo)
{
    const auto installAs = [this](bool demo) {
        writeFile("machine/registry.ini", demo ? "[SoftWare\\QuendaDemo]\r\nDemo=True\r\n" : "");
        Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user/registry.ini",
                                                                   dir() + "machine/registry.ini"));
    };
    installStartScreen();
    // A start screen of buttons: the one pressed near the bottom right corner, another beside it.
    QWidget screen;
    screen.resize(640, 480);
    QPushButton pressed("Calendar", &screen), other("Help", &screen), focused("Exit", &screen);
    // The button ends at 620 of 640 and 460 of 480, which leaves 20 pixels to its right and below.
    // The balloon has to find its place on another side to stay whole.
    pressed.setGeometry(520, 420, 100, 40);
    other.setGeometry(400, 420, 100, 40);
    focused.setGeometry(20, 20, 100, 40);
    int otherClicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&otherClicks] { ++otherClicks; });
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    screen.activateWindow();
    focused.setFocus();
    // Focus arrives only once the window system has activated the window, so this retries instead
    // of checking once. The later focus checks rely on it.
    QTRY_COMPARE(QApplication::focusWidget(), &focused);
    setPressedControl(&pressed);

    struct Case {
        Opener opener;
        int index;
        const char* installed; ///< what a real installation shows; nullptr: nothing
    };
    const Case cases[] = {
        {Opener::Lindmoor3Corvane, 11, nullptr},
        {Opener::Lindmoor3Omnibound, 15, nullptr},
        {Opener::Lindmoor3Omnibound, 21, nullptr},
        {Opener::Lindmoor3Omnibound, 14, "Please Insert CD Labeled: Grammar"},
        {Opener::Lindmoor3Selvaran, 14, "Please Insert CD Labeled: Grammar"},
    };
    for (bool demo : {true, false}) {
        installAs(demo);
        for (const Case& c : cases) {
            SCOPED_TRACE((demo ? "demo, index " : "installation, index ") + std::to_string(c.index));
            focused.setFocus(); // a click on the other button below takes the focus
            // Armed even where no box is expected: an unwanted box is then closed and reported by
            // messageBoxAnswered, instead of halting the run.
            answerNextMessageBox(2);
            click(c.opener, c.index);
            QTest::qWait(30);
            QLabel* balloon = shownButtonBalloon(&screen);
            if (demo) {
                EXPECT_FALSE(messageBoxAnswered()) << "no box: " << messageBoxText().toStdString();
                ASSERT_NE(balloon, nullptr) << "a press in the demo is never silent";
                EXPECT_TRUE(balloon->text().contains("demo")) << balloon->text().toStdString();
                EXPECT_FALSE(balloon->text().contains("Insert")) << balloon->text().toStdString();
                // Whole, on the window, beside the button and not over its caption.
                EXPECT_TRUE(screen.rect().contains(balloon->geometry()));
                EXPECT_FALSE(balloon->geometry().intersects(pressed.geometry()));
                // The height the text needs at the label's present width must not exceed the
                // height it has.
                EXPECT_LE(balloon->heightForWidth(balloon->width()), balloon->height()) << "the words are cut off";
                // Nothing waits for it: no modal window, the focus stays, the other buttons press.
                EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
                EXPECT_EQ(QApplication::focusWidget(), &focused);
                // The three ways of dismissing the balloon are spread over the cases: a key for
                // index 11, another button for 15, and a click on bare window for the rest.
                if (c.index == 11) {
                    QTest::qWait(3000);
                    EXPECT_NE(shownButtonBalloon(&screen), nullptr) << "up long enough to read";
                    QTest::keyClick(&focused, Qt::Key_Shift);
                    EXPECT_EQ(shownButtonBalloon(&screen), nullptr) << "a key sends it away";
                } else if (c.index == 15) {
                    // One click has to do two things, reach the other button and remove the
                    // balloon. Index 15 occurs once in the table and this branch runs only for the
                    // demo, so the count is exactly 1.
                    QTest::mouseClick(&other, Qt::LeftButton);
                    EXPECT_EQ(otherClicks, 1) << "the balloon holds no button back";
                    EXPECT_EQ(shownButtonBalloon(&screen), nullptr) << "the next press sends it away";
                } else {
                    // The point (300, 200) lies on none of the three buttons.
                    QTest::mouseClick(&screen, Qt::LeftButton, {}, QPoint(300, 200));
                    EXPECT_EQ(shownButtonBalloon(&screen), nullptr) << "a click elsewhere sends it away";
                }
            } else {
                EXPECT_EQ(balloon, nullptr);
                if (c.installed) {
                    ASSERT_TRUE(messageBoxAnswered());
                    EXPECT_EQ(messageBoxText(), c.installed);
                } else {
                    EXPECT_FALSE(messageBoxAnswered()) << messageBoxText().toStdString();
                }
            }
        }
    }
    EXPECT_EQ(pageWindows, 0);

    // The combined pack's calendar is the same button.
    installAs(true);
    answerNextMessageBox(1);
    // The combined pack has no opener, so its action is looked up and performed directly instead
    // of through click.
    performAction(combinedAction(11), nullptr);
    EXPECT_FALSE(messageBoxAnswered());
    ASSERT_NE(shownButtonBalloon(&screen), nullptr);
    EXPECT_EQ(shownButtonBalloon(&screen)->text(), "The calendar is not part of this demo.");

    // With no start screen to show it on, the words come in a box rather than not at all.
    screen.hide();
    answerNextMessageBox(1);
    performAction(combinedAction(11), nullptr);
    EXPECT_TRUE(messageBoxAnswered());
    EXPECT_EQ(messageBoxText(), "The calendar is not part of this demo.");

    // The demo with a grammar disc in a drive: the program starts, nothing is said.
    program("good", true);
    setExePath(dir() + "good");
    // The label ends in 1 here and in 2 in the earlier test, so either disc must be recognised.
    Platform::setDriveProvider(std::make_unique<Platform::FakeDriveProvider>(
        QList<Platform::DriveInfo>{{dir(), "GRAMMAR 1", Platform::DriveType::CdRom}}));
    answerNextMessageBox(2);
    click(Opener::Lindmoor3Omnibound, 14);
    for (int i = 0; i < 50 && !QFile::exists(dir() + "started"); ++i)
        QTest::qWait(50);
    EXPECT_TRUE(QFile::exists(dir() + "started"));
    // The screen is still hidden, so words would have come in a box; none answered means that
    // nothing was said.
    EXPECT_FALSE(messageBoxAnswered()) << messageBoxText().toStdString();
}
