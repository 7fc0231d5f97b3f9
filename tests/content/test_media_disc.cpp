/*
 * Checks how a book code is turned into a disc label and how the media folder is then found, on a
 * CD drive with a matching label or in a copy on the hard disk. The fixture puts in fake drives,
 * registry settings and a scripted message window, whose prompts, modes and answers record and
 * steer the dialogue. In mode -3355 the search gives 0 when nothing had to be asked, 1 when the
 * disc was found after a prompt and 2 when it was cancelled. MediaFolder starts as "/unchanged/",
 * so a search that gives up can be seen to have left it alone.
 */
#include "TestEnv.h"

#include "content/FormCDPath.h"

#include "core/BookCatalogue.h"
#include "core/DiscCopy.h"
#include "content/MediaDisc.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/Drives.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <ostream>

// GoogleTest finds this through the argument's namespace, so it must stand in the global one
// beside QString; in the unnamed namespace it wouldn't be found and failures wouldn't show
// readable text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {
// Thrown in place of ending the process, so control leaves the search as it would in the program
// and EXPECT_THROW can see it.
struct Ended {};
} // namespace

class MediaDiscTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        ProgramState& s = programState();
        s.EditionNumber = 10;
        s.PackNumber = 2;
        s.CompileMode = true;
        s.BookCode = "T1";
        s.MediaFolder = "/unchanged/";
        Services::hooks().showMessageForm = [this](const QString& text, int16_t mode, bool, int16_t,
                                                   const QString&) -> int16_t {
            prompts << text;
            modes << mode;
            // Runs before the answer is taken, so a test can put a disc in while the question is
            // open.
            if (onPrompt)
                onPrompt();
            // Ends a search that keeps asking: the 21st question throws instead of looping for
            // good.
            if (prompts.size() > 20)
                throw Ended{};
            return answers.isEmpty() ? int16_t(2) : answers.takeFirst();
        };
        Services::hooks().endProcess = [](int) { throw Ended{}; };
    }

    void setCds(const QStringList& labels)
    {
        QList<Platform::DriveInfo> drives;
        // Carries the label the default book needs, but on a fixed disk, so a search that ignored
        // the drive type would stop at hd/ and fail the tests.
        drives.append({dir() + "hd/", "Lindmoor3d_Book1", Platform::DriveType::Fixed});  // not a CD
        // Label 0 gets cd0/, label 1 gets cd1/ and so on, so the folder found tells which drive
        // was chosen.
        for (int i = 0; i < labels.size(); ++i)
            drives.append({dir() + QStringLiteral("cd%1/").arg(i), labels[i], Platform::DriveType::CdRom});
        Platform::setDriveProvider(std::make_unique<Platform::FakeDriveProvider>(drives));
    }

    void setProperty(const QString& name, const QString& value)
    {
        auto& r = Platform::registry();
        // 102 is edition 10 with pack 2, as set up; a test that changes the edition or pack would
        // need another key.
        r.createKey(Platform::RegRoot::CurrentUser, "SoftWare\\QuendaRadarivaProps\\102");
        r.setValue(Platform::RegRoot::CurrentUser, "SoftWare\\QuendaRadarivaProps\\102", name, value);
    }

    /// An installation of pack 1 in "program/", disc 1 copied there and disc 2 into `disc2`, as its
    /// settings name them; the program folder.
    QString installWithDisc2In(const QString& disc2)
    {
        ProgramState& s = programState();
        s.CompileMode = false;
        s.PackNumber = 1;
        const QString program = dir() + "program/";
        writeFile("program/autorun.exe", "");
        // writeFile() takes paths under dir(), so that part is cut off. disc2 must therefore start
        // with dir() and end with a slash.
        writeFile(disc2.mid(dir().size()) + "autorun.exe", "");
        writeFile("program/registry.ini", QStringLiteral("[SoftWare\\QuendaRadarivaProps\\101]\r\nRunFromHard=True\r\n"
                                                         "HardPath1=%1\r\nHardPath2=%2\r\n")
                                              .arg(program, disc2)
                                              .toUtf8());
        // The installation's values come from registry.ini. user.ini isn't written here, so a
        // HardPath found in it later was saved by the code under test.
        Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user.ini", program + "registry.ini"));
        s.ProgramFolder = program;
        return program;
    }

    QStringList prompts;
    QList<int16_t> modes;
    QList<int16_t> answers;
    std::function<void()> onPrompt;
};

TEST_F(MediaDiscTest, LabelsOfEditionTenByPack)
{
    struct Case {
        int pack;
        const char* book;
        int fun;
        const char* label;
        int disc;
        const char* shown;
    };
    // In the Corvane packs the first unit number counts too: pack 6 with T0 gives CorvanePack1CD2
    // for unit 5 but no label for unit 3. A book from outside the pack, such as T1 in pack 6,
    // falls back to its plain disc. Where shown differs from label, as in the T3 row of pack 5, it
    // adds the book's title.
    const Case cases[] = {
        {2, "T0", 0, "Lindmoor3d_Intro", 1, "Lindmoor3d_Intro"},
        {2, "t1", 0, "Lindmoor3d_Book1", 2, "Lindmoor3d_Book1"},
        {1, "T2", 0, "Lindmoor3d_Book2", 1, "Lindmoor3d_Book2"},
        {2, "T3", 0, "Lindmoor3d_Book3", 2, "Lindmoor3d_Book3"},
        {10, "T3", 0, "Omnibound", 1, "Omnibound"},
        {11, "T0", 0, "CorvanePackAll", 1, "CorvanePackAll"},
        {3, "T1", 0, "Sunwick", 1, "Sunwick"},
        {3, "T2", 0, "Lindmoor3d_Book2", 1, "Lindmoor3d_Book2"},
        {4, "T2", 0, "Selvaran3", 3, "Selvaran3"},
        {5, "T3", 0, "Brightfen4", 4, "Brightfen4 Lindmoor 3rd Edition Book3"},
        {6, "T0", 5, "CorvanePack1CD2", 1, "CorvanePack1CD2"},
        {9, "T3", 13, "CorvanePack4CD4", 1, "CorvanePack4CD4"},
        {6, "T0", 3, "", 77, ""},                  // matching pack, other unit group: no label
        {6, "T1", 5, "Lindmoor3d_Book1", 2, "Lindmoor3d_Book1"},  // book of another pack
        {4, "H2", 0, "Selvaran5", 5, "Selvaran5"},
        {5, "H3", 0, "Brightfen7", 7, "Brightfen7 Harrowgate Expanding"},
        {5, "W5", 0, "Brightfen14", 5, "Brightfen14 Wordhaven Upper-Intermediate"},
        {5, "W6", 0, "", 77, ""},
        {10, "W1", 0, "Omnibound", 1, "Omnibound"},
        {2, "W1", 0, "Wordhaven", 1, "Wordhaven"},
        {5, "S2", 0, "Brightfen9", 2, "Brightfen9 Strandway Book2"},
        {2, "ZZ", 0, "", 77, ""},                  // no row knows it: disc unchanged
    };
    for (const Case& c : cases) {
        ProgramState& s = programState();
        s.PackNumber = int16_t(c.pack);
        s.FirstUnitNumber = int16_t(c.fun);
        // 77 is not the number of a disc, so finding it afterwards shows that the argument was
        // left alone.
        int16_t disc = 77;
        EXPECT_EQ(Module1::GetDiscLabel(c.book, disc, false), c.label) << c.pack << c.book;
        EXPECT_EQ(disc, c.disc) << c.pack << c.book;
        EXPECT_EQ(Module1::GetDiscLabel(c.book, disc, true), c.shown) << c.pack << c.book;
    }
}

TEST_F(MediaDiscTest, LabelsOfOtherEditions)
{
    struct Case {
        int edition;
        // Points to the state field that picks the label where edition and book aren't enough;
        // null where nothing more is set.
        int16_t ProgramState::*global;
        int value;
        const char* book;
        const char* label;
        int disc;
    };
    // Book R8 of edition 21 shows the extra field at work: RidgewayPack 200 gives Ridgeway4 on
    // disc 2, 100 gives Ridgeway2 on disc 1. Codes in lower case, such as "m3", work too.
    const Case cases[] = {
        // Edition 1's books count from 0, two to a disc.
        {1, &ProgramState::ContentVersion, 2, "M2", "QuendaNewLindmoor2", 2},
        {1, &ProgramState::ContentVersion, 1, "M1", "Intro&Book1", 1},
        {1, &ProgramState::ContentVersion, 1, "m3", "Book2&Book3", 2},
        {2, nullptr, 0, "GA", "Gavotte", 1},
        {2, nullptr, 0, "G2", "GAVOTTE2", 1},
        {3, nullptr, 0, "F2", "Ferncastle1", 1},
        {3, nullptr, 0, "F3", "Ferncastle2", 2},
        {3, nullptr, 0, "F6", "Ferncastle2", 2},
        {4, nullptr, 0, "I5", "Tallowby1", 1},
        {4, nullptr, 0, "I6", "Tallowby2", 2},
        {6, nullptr, 0, "Q4", "Quillfen2", 2},
        {8, nullptr, 0, "U0", "KestraHighpoint", 1},
        {9, nullptr, 0, "O8", "QuendaOakridge", 1},
        {11, nullptr, 0, "H1", "QuendaHarrowgate", 1},
        {12, nullptr, 0, "H1", "", 77},
        {12, nullptr, 0, "J5", "QuendaOakridge2", 1},
        {18, nullptr, 0, "c4", "QuendaColdharbour", 1},
        {23, nullptr, 0, "E2", "QuendaOakridge3", 1},
        {25, nullptr, 0, "S1", "Strandway2", 1},
        {5, nullptr, 0, "S2", "Strandway", 1},
        {15, nullptr, 0, "A4", "QuendaAuralis4", 2},
        {21, nullptr, 0, "R5", "Ridgeway5", 1},
        {21, &ProgramState::RidgewayPack, 200, "R8", "Ridgeway4", 2},
        {21, &ProgramState::RidgewayPack, 100, "R8", "Ridgeway2", 1},
        {21, &ProgramState::RidgewayPack, 400, "R7", "", 77},
        {24, &ProgramState::VelmoraPack, 3000, "Y3", "Velmora3", 1},
        {24, &ProgramState::VelmoraPack, 3000, "Y2", "", 77},
        {24, &ProgramState::VelmoraPack, 5000, "Y2", "VelmoraAll", 1},
        {26, nullptr, 0, "NM6", "Fullmoor6", 1},
        {27, nullptr, 0, "KS4", "Skyhold4", 1},
        {29, nullptr, 0, "DR1", "Drillmark1", 1},
        {31, nullptr, 0, "GF2", "Gainsford2", 1},
        {13, nullptr, 0, "D2", "QuendaDunmore", 1},
        // Codes of earlier builds name no book any more.
        {26, nullptr, 0, "N6", "", 77},
        {4, nullptr, 0, "TA1", "", 77},
        {9, nullptr, 0, "OA1", "", 77},
    };
    for (const Case& c : cases) {
        // Clears the pack or version field of the previous row, which could otherwise still choose
        // the label.
        resetProgramState();
        ProgramState& s = programState();
        s.EditionNumber = c.edition;
        if (c.global)
            s.*c.global = int16_t(c.value);
        int16_t disc = 77;
        EXPECT_EQ(Module1::GetDiscLabel(c.book, disc, false), c.label) << c.edition << c.book;
        EXPECT_EQ(disc, c.disc) << c.edition << c.book;
    }
}

TEST_F(MediaDiscTest, PackDiscLabel)
{
    ProgramState& s = programState();
    int16_t disc = 0;
    s.PackNumber = 7;
    s.FirstUnitNumber = 9;
    // Pack 7, first unit 9 and T1 belong together. The later checks change one part at a time,
    // first the book and then the unit, and both must give no label.
    EXPECT_EQ(Module1::GetPackDiscLabel("T1", disc), "CorvanePack2");
    EXPECT_EQ(disc, 1);
    EXPECT_EQ(Module1::GetPackDiscLabel("T0", disc), "");
    s.FirstUnitNumber = 2;
    EXPECT_EQ(Module1::GetPackDiscLabel("T1", disc), "");
}

TEST_F(MediaDiscTest, FindsTheDiscByPrefixAtOnce)
{
    setCds({"OTHER", "LINDMOOR3D_BOOK1_X"});
    // LINDMOOR3D_BOOK1_X starts with Lindmoor3d_Book1 when case is ignored, so the suffix doesn't
    // matter and cd1/ is taken without a question.
    EXPECT_EQ(Module1::LocateMediaDisc(-3355), 0);
    EXPECT_EQ(programState().MediaFolder, dir() + "cd1/");
    EXPECT_TRUE(prompts.isEmpty());
    // The book-disc search wants the whole label.
    programState().MediaFolder = "/unchanged/";
    answers = {};
    EXPECT_EQ(Module1::LocateBookDisc(-3355), 2);
    EXPECT_EQ(programState().MediaFolder, "/unchanged/");
    setCds({"lindmoor3d_book1"});
    EXPECT_EQ(Module1::LocateBookDisc(-3355), 0);
    EXPECT_EQ(programState().MediaFolder, dir() + "cd0/");
}

TEST_F(MediaDiscTest, CorvaneSearchOrder)
{
    ProgramState& s = programState();
    s.PackNumber = 7;
    s.BookCode = "T1";
    s.FirstUnitNumber = 5;
    // The unit group's disc (prefix) wins over the pack disc and the all-packs disc.
    setCds({"CorvanePackAll", "CorvanePack2", "CorvanePack2CD2 vol"});
    // The winning disc is in the last drive, so drive order can't be what decides.
    EXPECT_EQ(Module1::LocateMediaDisc(-3355), 0);
    EXPECT_EQ(s.MediaFolder, dir() + "cd2/");
    // Then the pack's own disc, whole label only.
    setCds({"CorvanePackAll", "CorvanePack2x", "CorvanePack2"});
    EXPECT_EQ(Module1::LocateMediaDisc(-3355), 0);
    // CorvanePack2x in cd1/ comes earlier and starts with the right label, but isn't equal to it.
    EXPECT_EQ(s.MediaFolder, dir() + "cd2/");
    // Then the all-packs disc.
    setCds({"CorvanePack2x", "CorvanePackAll"});
    EXPECT_EQ(Module1::LocateMediaDisc(-3355), 0);
    EXPECT_EQ(s.MediaFolder, dir() + "cd1/");
    // Nothing: the question names the unit group's disc.
    setCds({});
    EXPECT_EQ(Module1::LocateMediaDisc(-3355), 2);
    EXPECT_EQ(prompts, QStringList({"Please Insert CD Labeled: CorvanePack2CD2"}));
}

TEST_F(MediaDiscTest, EditionsElevenAndTwentyLookForThePackDiscsInTheirCorvanePacks)
{
    ProgramState& s = programState();
    // Edition 11 covers packs 6 and 7, edition 20 packs 8 and 9. The false rows take a pack below
    // both ranges or one that belongs to the other edition.
    const struct {
        int edition, pack;
        bool packDiscsSearched;
    } cases[] = {{11, 6, true},  {11, 7, true},  {11, 5, false}, {11, 8, false},
                 {20, 8, true},  {20, 9, true},  {20, 7, false}, {20, 6, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "edition " << c.edition << ", pack " << c.pack);
        s.EditionNumber = c.edition;
        s.PackNumber = int16_t(c.pack);
        const QStringList books = BookCatalogue::editionBookCodes(c.edition);
        ASSERT_FALSE(books.isEmpty());
        s.BookCode = books.first();
        // The edition's own disc is absent, so the search succeeds only if it goes on to the pack
        // discs.
        setCds({"CorvanePackAll"});
        s.MediaFolder = "/unchanged/";
        answers = {}; // Cancel
        EXPECT_EQ(Module1::LocateMediaDisc(-3355), c.packDiscsSearched ? 0 : 2);
        EXPECT_EQ(s.MediaFolder, c.packDiscsSearched ? dir() + "cd0/" : QStringLiteral("/unchanged/"));
    }
}

TEST_F(MediaDiscTest, PromptModes)
{
    setCds({});
    // -3355: Cancel gives 2 and leaves the media folder.
    EXPECT_EQ(Module1::LocateMediaDisc(-3355), 2);
    EXPECT_EQ(prompts, QStringList({"Please Insert CD Labeled: Lindmoor3d_Book1"}));
    EXPECT_EQ(modes, QList<int16_t>({-3355}));
    EXPECT_EQ(programState().MediaFolder, "/unchanged/");

    // -3356: Cancel ends the program.
    prompts.clear();
    // The answer list is empty, so the reply is Cancel, which calls endProcess and so throws.
    EXPECT_THROW(Module1::LocateMediaDisc(-3356), Ended);

    // 1: OK only; the question comes back until the disc is in; the result is 1.
    prompts.clear();
    answers = {1, 1, 1};
    onPrompt = [this] {
        // The disc appears during the third question, so two OKs without a disc must lead to a new
        // question and the third to success.
        if (prompts.size() == 3)
            setCds({"Lindmoor3d_Book1"});
    };
    EXPECT_EQ(Module1::LocateMediaDisc(1), 1);
    EXPECT_EQ(prompts.size(), 3);
    EXPECT_EQ(programState().MediaFolder, dir() + "cd0/");

    // Any other mode: Cancel asks again.
    setCds({});
    prompts.clear();
    // Both replies are Cancel, yet the search goes on; it ends because the disc is in by the
    // second one, with 0 as the result.
    answers = {2, 2};
    onPrompt = [this] {
        if (prompts.size() == 2)
            setCds({"Lindmoor3d_Book1"});
    };
    EXPECT_EQ(Module1::LocateMediaDisc(0), 0);
    EXPECT_EQ(prompts.size(), 2);
}

TEST_F(MediaDiscTest, UnknownBookIsReportedNotMatchedToAnyDisc)
{
    setCds({"SomeOtherDisc"});
    programState().BookCode = "ZZ";
    // The label for ZZ is empty, and every label starts with an empty string; without a check of
    // its own the search would take SomeOtherDisc.
    EXPECT_EQ(Module1::LocateMediaDisc(-3355), 2);
    EXPECT_EQ(programState().MediaFolder, "/unchanged/");
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts.first(), "No content disc is known for the book \"ZZ\".");
    // Mode 1 repeats its question until the disc is in, but no disc could satisfy this book, so
    // the call returns after the report.
    EXPECT_EQ(Module1::LocateMediaDisc(1), 0);
    EXPECT_THROW(Module1::LocateMediaDisc(-3356), Ended);
}

TEST_F(MediaDiscTest, RunFromHardByDiscNumber)
{
    ProgramState& s = programState();
    s.CompileMode = false;
    setProperty("RunFromHard", "True");
    setProperty("HardPath1", dir() + "copy1");
    // HardPath1 lacks a trailing separator and HardPath2 ends in a backslash; both must come back
    // ending in one forward slash.
    setProperty("HardPath2", dir() + "copy2\\");
    writeFile("copy1/123.tzh/setup.exe", "");
    // The copies carry different marker files, setup.exe in one and a sound file in the other, and
    // the upper-case folders must still be recognised on a case-sensitive disk.
    writeFile("copy2/123.TZH/WAV/stu0l0r000.WAV", "");
    s.BookCode = "T1";  // disc 2
    EXPECT_EQ(Module1::LocateMediaDisc(-3355), 0);
    EXPECT_EQ(s.MediaFolder, dir() + "copy2/");
    s.BookCode = "T2";  // disc 1
    EXPECT_EQ(Module1::LocateMediaDisc(-3355), 0);
    EXPECT_EQ(s.MediaFolder, dir() + "copy1/");
    EXPECT_TRUE(prompts.isEmpty());

    // A copy without its marker files: the disc is asked for.
    QDir(dir() + "copy1").removeRecursively();
    setCds({});
    EXPECT_EQ(Module1::LocateMediaDisc(-3355), 2);
    EXPECT_EQ(prompts.size(), 1);

    // With CompileMode still set, the disc search runs instead.
    prompts.clear();
    // The copy of disc 2 is still in place, so cd0/ as the result shows the settings weren't used.
    s.CompileMode = true;
    s.BookCode = "T1";
    setCds({"Lindmoor3d_Book1"});
    EXPECT_EQ(Module1::LocateMediaDisc(-3355), 0);
    EXPECT_EQ(s.MediaFolder, dir() + "cd0/");

    // Design mode changes nothing.
    s.DesignMode = true;
    s.MediaFolder = "/unchanged/";
    // Lindmoor3d_Book1 is still in cd0/, so the unchanged folder shows that the disc wasn't taken
    // from there.
    EXPECT_EQ(Module1::LocateMediaDisc(-3355), 0);
    EXPECT_EQ(s.MediaFolder, "/unchanged/");
}

// Pack 1 of edition 10 reads both discs: an installation made with disc 1 in its own folder and disc
// 2 in a folder of its own opens disc 2's books from there, and disc 1's from its own folder.
TEST_F(MediaDiscTest, AnInstallationReadsADiscKeptInAFolderOfItsOwnFromThere)
{
    ProgramState& s = programState();
    const QString disc2 = dir() + "disc2/";
    const QString program = installWithDisc2In(disc2);
    s.BookCode = "T1"; // disc 2
    EXPECT_EQ(Module1::LocateMediaDisc(-3355), 0);
    EXPECT_EQ(s.MediaFolder, disc2);
    s.BookCode = "T2"; // disc 1
    EXPECT_EQ(Module1::LocateMediaDisc(-3355), 0);
    EXPECT_EQ(s.MediaFolder, program);
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join('|').toStdString();
}

// A disc kept in a folder the installation names (an outside drive) stays that folder while the
// drive is unplugged: the Media Path window shows it, its Ok says the folder is not a copy of the
// disc and stays open, and nothing is saved; a book of that disc asks for it as for a missing disc,
// and reads it once it is back.
TEST_F(MediaDiscTest, ADiscFolderMissingForAWhileIsAskedForAndStaysInTheSettings)
{
    ProgramState& s = programState();
    const QString disc2 = dir() + "drive/disc2/";
    const QString program = installWithDisc2In(disc2);
    setCds({});
    // Renaming the parent takes disc2 away with its contents, and the same rename backwards
    // restores it.
    ASSERT_TRUE(QDir().rename(dir() + "drive", dir() + "unplugged"));

    {
        FormCDPath f;
        f.show();
        EXPECT_EQ(f.TextPath1->text(), program);
        EXPECT_EQ(f.TextPath2->text(), disc2) << "the folder the installation names, not the program folder";
        // Disc 1's folder is still a good copy, so the one message expected names CD2.
        f.CmdOk->click();
        EXPECT_EQ(messages, QStringList({"Invalid Path of CD2"}));
        EXPECT_TRUE(f.isVisible()) << "the window stays open";
        f.CmdCancel->click();
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    QFile user(dir() + "user.ini");
    // user.ini may not exist at all; then open() fails and the condition is false, which is as
    // good as a file without HardPath.
    EXPECT_FALSE(user.open(QIODevice::ReadOnly) && user.readAll().contains("HardPath")) << "nothing was changed";
    EXPECT_FALSE(s.CompileMode);

    // A book of disc 2 asks for the disc; Cancel gives up.
    s.BookCode = "T1";
    s.MediaFolder = "/unchanged/";
    answers = {2};
    EXPECT_EQ(Module1::LocateMediaDisc(-3355), 2);
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].startsWith("Please Insert CD Labeled:")) << prompts[0].toStdString();
    EXPECT_TRUE(prompts[0].contains("Lindmoor3d_Book1")) << prompts[0].toStdString();
    EXPECT_EQ(s.MediaFolder, "/unchanged/");

    // Plugged in while asked, the first button reads it there.
    prompts.clear();
    answers = {1};
    // The folder is back before the answer 1 is returned, so the search finds it when it looks
    // again. The result is then 1, not 0 as without a question.
    onPrompt = [this] { QDir().rename(dir() + "unplugged", dir() + "drive"); };
    EXPECT_EQ(Module1::LocateMediaDisc(-3355), 1);
    EXPECT_EQ(prompts.size(), 1);
    EXPECT_EQ(s.MediaFolder, disc2);
    onPrompt = nullptr;
    EXPECT_EQ(Module1::DiscCopyFolder(10, "HardPath2"), disc2);

    // Back in place, Ok takes the window's folders and saves none of them: they are the
    // installation's, not her choice.
    messages.clear();
    {
        FormCDPath f;
        f.show();
        f.CmdOk->click();
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    QFile after(dir() + "user.ini");
    EXPECT_FALSE(after.open(QIODevice::ReadOnly) && after.readAll().contains("HardPath")) << "nothing was changed";
}
