/*
 * Drives the windows that let an edition run from hard-disk copies of its discs, together with the
 * folder chooser behind them and the prompt that asks for a disc. Values pass between windows
 * through the shared program state: ChooseDirPath carries a folder into the chooser and the answer
 * back out, and CompileMode is false after a hard-disk path is accepted. Settings are stored as
 * text properties under the edition number, so a test saves them before it builds the window that
 * loads them. The widgets are clicked as a user would, then the properties, the state and the
 * recorded messages are compared.
 */
#include "TestEnv.h"

#include "content/FormCDPath.h"
#include "content/FormChooseDir.h"
#include "content/FormHelpMediaPath.h"
#include "content/MediaDisc.h"
#include "core/DiscCopy.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/Drives.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <ostream>

// GoogleTest finds this printer by argument-dependent lookup, which searches the namespace of
// QString, so it has to stay in the global namespace and not move into the anonymous one below.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The folder is joined at compile time, so QUENDA_BINARY_DIR must be a string literal. A failed
// save is reported as a test failure but does not stop the test.
void saveShot(QWidget& w, const char* name)
{
    const QString folder = QStringLiteral(QUENDA_BINARY_DIR "/screenshots/");
    QDir().mkpath(folder);
    EXPECT_TRUE(w.grab().save(folder + QString::fromLatin1(name)));
}

class MediaPathWindowTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        ProgramState& s = programState();
        s.EditionNumber = 10;
        s.PackNumber = 2; // two discs
        // Starts as true so that a successful OK with the tick set can be seen turning it false.
        s.CompileMode = true;
        // Both paths end in a slash because that is the form the window shows and saves; tests
        // that type a path without one expect it to be added.
        disc1 = dir() + "copy1/";
        disc2 = dir() + "copy2/";
        // The two folders hold different files and both pass as disc copies, while "empty" holds
        // nothing and is the folder the window must refuse.
        writeFile("copy1/autorun.exe", "");
        writeFile("copy2/123.TZH/Wav/STU0L0R000.WAV", "");
        QDir().mkpath(dir() + "empty");
    }

    // Reads edition 10, which has to match the EditionNumber set above, since the window saves
    // under that edition.
    static QString property(const QString& name) { return Module1::GetProgramProperty(10, name); }

    /// The folder chooser answers with this folder ("" = Cancel) and records what it was handed.
    void chooserAnswers(FormCDPath& f, const QString& folder)
    {
        // The folder is captured by value because the argument may be a temporary that is gone by
        // the time the button is clicked. ChooseDirPath is recorded before it is overwritten, as
        // the same field serves as input and answer.
        f.chooseFolder = [this, folder](QWidget*) {
            handed << programState().ChooseDirPath;
            programState().ChooseDirPath = folder;
        };
    }

    // Presses near the left edge, at half height: a check box reacts only over its indicator and
    // text, so the centre of a wide one could miss.
    static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

    QString disc1, disc2;
    QStringList handed;
};

} // namespace

TEST_F(MediaPathWindowTest, LoadShowsTheStoredSettings)
{
    {
        FormCDPath f;
        // A child widget reports isVisible() only while its window is shown, so without this call
        // the visibility checks would be false whatever the settings.
        f.show();
        EXPECT_EQ(f.windowTitle(), "Media Path");
        EXPECT_FALSE(f.CheckRunFromHard->isChecked());
        EXPECT_FALSE(f.FrameChooseFolder->isVisible());
        EXPECT_EQ(f.CheckRunFromHard->text(), "Run from Hard Disk");
        EXPECT_EQ(f.FrameChooseFolder->title(), "Choose Folder");
        saveShot(f, "media-path-off.png");
    }
    // Stored before the second window is built, after the first has gone out of scope, so the
    // values can only arrive through loading.
    Lock::SaveProgramProperty(10, "RunFromHard", "True");
    Lock::SaveProgramProperty(10, "HardPath1", disc1);
    Lock::SaveProgramProperty(10, "HardPath2", disc2);
    FormCDPath f;
    f.show();
    EXPECT_TRUE(f.CheckRunFromHard->isChecked());
    EXPECT_TRUE(f.FrameChooseFolder->isVisible());
    EXPECT_EQ(f.TextPath1->text(), disc1);
    EXPECT_EQ(f.TextPath2->text(), disc2);
    EXPECT_TRUE(f.TextPath2->isVisible());
    EXPECT_TRUE(f.CmdCD2->isVisible());
    EXPECT_EQ(f.CmdCD1->text(), "CD1...");
    EXPECT_EQ(f.CmdCD2->text(), "CD2...");
    saveShot(f, "media-path-two-discs.png");
}

TEST_F(MediaPathWindowTest, OneDiscEditionHasNoSecondFolder)
{
    programState().PackNumber = 5; // one disc
    Lock::SaveProgramProperty(10, "RunFromHard", "True");
    // A leftover from a two-disc set-up; it must come through OK unchanged although its box is
    // hidden.
    Lock::SaveProgramProperty(10, "HardPath2", "/old/second/");
    FormCDPath f;
    f.show();
    EXPECT_FALSE(f.TextPath2->isVisible());
    EXPECT_FALSE(f.CmdCD2->isVisible());
    saveShot(f, "media-path-one-disc.png");
    chooserAnswers(f, disc1);
    click(f.CmdCD1);
    click(f.CmdOk);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(property("RunFromHard"), "True");
    EXPECT_EQ(property("HardPath1"), disc1);
    EXPECT_EQ(property("HardPath2"), "/old/second/") << "the hidden box saves nothing";
    EXPECT_FALSE(programState().CompileMode);
}

// The tick is not stored but a path is, so the window opens with the frame hidden and the click
// has to bring the saved path into view.
TEST_F(MediaPathWindowTest, TickingFillsTheBoxesAndClearingHidesThem)
{
    Lock::SaveProgramProperty(10, "HardPath1", disc1);
    FormCDPath f;
    f.show();
    click(f.CheckRunFromHard);
    EXPECT_TRUE(f.FrameChooseFolder->isVisible());
    EXPECT_EQ(f.TextPath1->text(), disc1);
    click(f.CheckRunFromHard);
    EXPECT_FALSE(f.FrameChooseFolder->isVisible());
}

TEST_F(MediaPathWindowTest, ChoosingAFolderKeepsOnlyCopiesOfTheDisc)
{
    FormCDPath f;
    f.show();
    click(f.CheckRunFromHard);
    // Gives the box a value that no case below chooses, so an unchanged box can be told from a
    // rewritten one.
    f.TextPath1->setText("/start/here");

    struct Case {
        QString chosen;
        QString box;        ///< the first box afterwards
        QStringList notices;
    };
    // The cases share one window and build on each other: the box keeps "/start/here" through the
    // cancelled and the refused choice, and holds disc1 from the third case on. Reordering them
    // changes the expected texts.
    const Case cases[] = {
        {"", "/start/here", {}},                          // Cancel changes nothing
        {dir() + "empty", "/start/here", {"Invalid Path CD1"}},
        {dir() + "copy1", disc1, {}},                      // a separator is added
        {disc1, disc1, {}},                                // and not doubled
    };
    for (const Case& c : cases) {
        messages.clear();
        chooserAnswers(f, c.chosen);
        click(f.CmdCD1);
        EXPECT_EQ(f.TextPath1->text(), c.box) << c.chosen.toStdString();
        EXPECT_EQ(messages, c.notices) << c.chosen.toStdString();
    }
    // One entry is recorded per click, so the first belongs to the Cancel case, when the box still
    // held the typed path.
    EXPECT_EQ(handed.first(), "/start/here") << "the chooser starts at the box's folder";

    messages.clear();
    chooserAnswers(f, dir() + "empty");
    click(f.CmdCD2);
    EXPECT_EQ(messages, QStringList({"Invalid Path CD2"}));
    chooserAnswers(f, dir() + "copy2");
    click(f.CmdCD2);
    EXPECT_EQ(f.TextPath2->text(), disc2);
}

TEST_F(MediaPathWindowTest, OkChecksBothCopiesThenSaves)
{
    FormCDPath f;
    f.show();
    click(f.CheckRunFromHard);

    // Only the first path is bad here, and the single notice names CD1. The slash is added to the
    // box even though the path is then refused.
    f.TextPath1->setText(dir() + "empty");
    f.TextPath2->setText(disc2);
    click(f.CmdOk);
    EXPECT_EQ(messages, QStringList({"Invalid Path of CD1"}));
    EXPECT_TRUE(f.isVisible()) << "the window stays open";
    EXPECT_EQ(f.TextPath1->text(), dir() + "empty/");

    messages.clear();
    f.TextPath1->setText(dir() + "copy1");
    f.TextPath2->setText(dir() + "empty");
    click(f.CmdOk);
    EXPECT_EQ(messages, QStringList({"Invalid Path of CD2"}));
    EXPECT_TRUE(f.isVisible());
    // Two refused attempts have gone by, and neither may have stored a part of the settings.
    EXPECT_EQ(property("RunFromHard"), "");

    messages.clear();
    // Blanks around the path are removed and the slash added, so "  .../copy2 " is saved as
    // ".../copy2/", equal to disc2.
    f.TextPath2->setText("  " + dir() + "copy2 ");
    click(f.CmdOk);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(property("RunFromHard"), "True");
    EXPECT_EQ(property("HardPath1"), disc1);
    EXPECT_EQ(property("HardPath2"), disc2);
    EXPECT_FALSE(programState().CompileMode);

    // The next search of this run reads the copy: book T1 lies on disc 2.
    programState().BookCode = "T1";
    // The result is 0 when the disc is found; the prompt test at the end shows the answer of the
    // message form coming back instead.
    EXPECT_EQ(Module1::LocateMediaDisc(-3355), 0);
    EXPECT_EQ(programState().MediaFolder, disc2);
}

TEST_F(MediaPathWindowTest, OkWithoutTheTickSwitchesBackToTheDisc)
{
    Lock::SaveProgramProperty(10, "RunFromHard", "True");
    Lock::SaveProgramProperty(10, "HardPath1", disc1);
    // Set opposite to the expected result, so that the final check proves OK changed it.
    programState().CompileMode = false;
    FormCDPath f;
    f.show();
    // The stored "True" opens the window ticked, so this click clears it. The path typed next is
    // neither checked nor saved, and HardPath1 keeps disc1.
    click(f.CheckRunFromHard);
    f.TextPath1->setText(dir() + "empty"); // not checked when the tick is off
    click(f.CmdOk);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(property("RunFromHard"), "False");
    EXPECT_EQ(property("HardPath1"), disc1);
    EXPECT_TRUE(programState().CompileMode);
}

TEST_F(MediaPathWindowTest, CancelAndEscSaveNothing)
{
    // Each way out gets a fresh window with valid paths typed in, so nothing but the cancelling
    // can keep them from being saved.
    for (bool esc : {false, true}) {
        FormCDPath f;
        f.show();
        click(f.CheckRunFromHard);
        f.TextPath1->setText(disc1);
        f.TextPath2->setText(disc2);
        if (esc)
            QTest::keyClick(&f, Qt::Key_Escape);
        else
            click(f.CmdCancel);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), QDialog::Rejected);
        EXPECT_EQ(property("RunFromHard"), "");
        EXPECT_EQ(property("HardPath1"), "");
        EXPECT_TRUE(programState().CompileMode);
    }
}

TEST_F(MediaPathWindowTest, HelpShowsItsPictureAndClosesOnAClickOrEsc)
{
    FormCDPath f;
    int helps = 0;
    // Replaces the opening of the help window with a counter, so the click returns at once instead
    // of waiting on a second dialog.
    f.showHelp = [&](QWidget*) { ++helps; };
    click(f.CmdHelp);
    EXPECT_EQ(helps, 1);

    FormHelpMediaPath help;
    help.show();
    EXPECT_EQ(help.size(), FormHelpMediaPath::helpPicture().size());
    saveShot(help, "media-path-help.png");
    QTest::mouseClick(help.Picture1, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_FALSE(help.isVisible());
    EXPECT_EQ(help.result(), QDialog::Accepted);
    FormHelpMediaPath again;
    again.show();
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_FALSE(again.isVisible());
}

// Replaces the machine's drives with three fake ones under the test folder. The "hosts" entry
// points at a plain file and must not be offered as a drive.
class ChooseDirTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        writeFile("usb/lessons/copy/autorun.exe", "");
        writeFile("usb/other/x.txt", "");
        writeFile("cd/123.tzh/setup.exe", "");
        writeFile("hosts", "");
        Platform::setDriveProvider(std::make_unique<Platform::FakeDriveProvider>(QList<Platform::DriveInfo>{
            {dir() + "usb/", "STICK", Platform::DriveType::Removable},
            {dir() + "hosts/", "", Platform::DriveType::Fixed}, // a file mounted over a file
            {dir() + "cd/", "Lindmoor3d_Book1", Platform::DriveType::CdRom},
        }));
    }
};

TEST_F(ChooseDirTest, LoadSelectsTheDriveAndFolderOfThePathItIsHanded)
{
    struct Case {
        QString handed;
        QString drive;
        QString folder;
    };
    const Case cases[] = {
        {dir() + "usb/lessons/copy", dir() + "usb/", dir() + "usb/lessons/copy"},
        {dir() + "usb/lessons/copy/", dir() + "usb/", dir() + "usb/lessons/copy"},
        {dir() + "usb/missing/folder", dir() + "usb/", dir() + "usb"}, // passed over: the drive's root
        {dir() + "cd", dir() + "cd/", dir() + "cd"},
        {"/", "/", "/"},                                               // two characters or fewer: no choice
        {"", "/", "/"},
    };
    for (const Case& c : cases) {
        // The chooser reads this field while it is being constructed, so it has to be set first.
        // Drives come back with a trailing slash, folders without one, except for the root.
        programState().ChooseDirPath = c.handed;
        FormChooseDir f;
        EXPECT_EQ(f.windowTitle(), "Open");
        EXPECT_EQ(f.selectedDrive(), c.drive) << c.handed.toStdString();
        EXPECT_EQ(f.selectedFolder(), c.folder) << c.handed.toStdString();
    }
}

TEST_F(ChooseDirTest, OkHandsTheFolderBackAndCancelHandsNothing)
{
    programState().ChooseDirPath = dir() + "usb/lessons/copy";
    {
        FormChooseDir f;
        f.show();
        // Lets the event loop run for a moment so that pending layout and painting are done before
        // the picture is taken.
        QTest::qWait(50);
        saveShot(f, "choose-dir.png");
        QTest::mouseClick(f.CmdOk, Qt::LeftButton);
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(programState().ChooseDirPath, dir() + "usb/lessons/copy");
    }
    for (int way = 0; way < 3; ++way) {
        // Set again on each pass because cancelling empties it; otherwise the second and third way
        // would start from an empty path and prove nothing.
        programState().ChooseDirPath = dir() + "usb/lessons/copy";
        FormChooseDir f;
        f.show();
        if (way == 0)
            QTest::mouseClick(f.CmdCancel, Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(&f, Qt::Key_Escape);
        else
            f.close();
        EXPECT_EQ(f.result(), QDialog::Rejected) << way;
        EXPECT_EQ(programState().ChooseDirPath, "") << way;
    }
}

TEST_F(ChooseDirTest, ChangingTheDriveShowsItsFolders)
{
    programState().ChooseDirPath = dir() + "usb/lessons";
    FormChooseDir f;
    EXPECT_EQ(f.Drive1->count(), 3) << "the root, the stick and the disc; no mounted file";
    const int cd = f.Drive1->findData(dir() + "cd/");
    // findData() gives -1 when the drive is missing, and selecting that index would clear the box,
    // so the test stops here.
    ASSERT_GE(cd, 0);
    f.Drive1->setCurrentIndex(cd);
    EXPECT_EQ(f.selectedDrive(), dir() + "cd/");
    EXPECT_EQ(f.selectedFolder(), dir() + "cd");
    QTest::mouseClick(f.CmdOk, Qt::LeftButton);
    EXPECT_EQ(programState().ChooseDirPath, dir() + "cd");
    // The chosen folder has no trailing slash and holds a lower-case 123.tzh, and is still
    // recognised as a disc copy.
    EXPECT_TRUE(Module1::FolderHoldsDiscCopy(programState().ChooseDirPath));
}

class InsertDiscQuestion : public QuendaTest {};

TEST_F(InsertDiscQuestion, ComesFromTheEditionsStringTable)
{
    QList<int> asked;
    Services::hooks().loadResString = [&](int number) {
        asked << number;
        return number == 149 ? QStringLiteral("Insert the disc named:") : QString();
    };
    EXPECT_EQ(Module1::InsertDiscText(), "Insert the disc named:");
    // Exactly one lookup, for number 149, may be made per question.
    EXPECT_EQ(asked, QList<int>({149}));

    // The disc search asks with it.
    ProgramState& s = programState();
    s.EditionNumber = 10;
    s.PackNumber = 2;
    s.CompileMode = true;
    s.BookCode = "T1";
    QStringList prompts;
    Services::hooks().showMessageForm = [&](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
        prompts << text;
        // The search hands this answer back as its own result, which is checked below.
        return 2;
    };
    EXPECT_EQ(Module1::LocateMediaDisc(-3355), 2);
    // The prompt is the table's text, a space and the label of the disc that holds book T1.
    EXPECT_EQ(prompts, QStringList({"Insert the disc named: Lindmoor3d_Book1"}));

    // An edition whose library lacks the string still asks with words.
    Services::hooks().loadResString = [](int) { return QString(); };
    EXPECT_EQ(Module1::InsertDiscText(), "Please Insert CD Labeled:");
}
