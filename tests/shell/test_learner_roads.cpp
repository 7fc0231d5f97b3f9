// The learner's roads from the demo edition's start screen and settings window to the learner
// windows: a fresh program folder, nothing prepared that the program makes itself.
#include "ShellTestSupport.h"
#include "shell/FormSelectBook.h"

#include "controls/Button.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/windows/FormSettings.h"
#include "platform/PeResources.h"
#include "platform/Registry.h"
#include "records/windows/FormBackup.h"
#include "records/windows/FormUser.h"
#include "records/windows/FormUserAccount.h"
#include "records/windows/LearnerGuard.h"
#include "records/windows/LearnerRecords.h"
#include "records/LearnerPasswords.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

namespace {

// Drives the learner windows from the two places that open them, the start screen's button 10 and
// the settings window, and checks what they say and what is left in Res under the test's own
// program folder. An opened window holds the test until it closes, so a test first arms whenShown
// and then makes the click; the timer finds the window and acts in it from inside that click.
// Texts sent to the message hook land in `shown`, each answered with 1.
class LearnerRoadsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ProgramState& s = programState();
        s.EditionNumber = 10;
        s.PackNumber = 2;
        s.CurrentUser = "default";
        s.ProgramFolder = dir() + "prog/";
        QDir().mkpath(s.ProgramFolder);
        s.ResourceDllName = "Lindmoor32.dll";
        // The handle goes into the program state, where TearDown finds it again to free it; zero
        // means the library did not load, and the test stops here.
        s.ResourceDllHandle = Platform::loadResourceLibrary(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
        ASSERT_NE(s.ResourceDllHandle, 0);
        s.TempFolder = dir() + "tmp/";
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            shown.append(text);
            return 1;
        };
        Records::installLearnerRecords();
    }
    void TearDown() override
    {
        // The start screen goes first, while the resource library is still loaded, and the base
        // class clears up last.
        form.reset();
        Platform::freeResourceLibrary(programState().ResourceDllHandle);
        ShellTest::TearDown();
    }
    /// Runs `act` on the first visible window of type T, once it shows.
    template <class T>
    static void whenShown(std::function<void(T*)> act, bool* seen)
    {
        // Armed before the click that opens the window: the timer fires only while an event loop
        // runs, and that is the opened window's own loop.
        auto* timer = new QTimer(qApp);
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, act, seen] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* w = qobject_cast<T*>(top); w && w->isVisible()) {
                    // Stopped before `act` runs, because `act` may open a further window whose
                    // event loop would fire this timer again and run `act` a second time.
                    timer->stop();
                    timer->deleteLater();
                    *seen = true;
                    act(w);
                    // Leaves the loop at once: `act` may have closed windows, so the list of
                    // top-level windows taken before it is out of date.
                    return;
                }
        });
        timer->start();
    }
    void pressLearnerButton()
    {
        // Kept in the fixture so that the screen outlives this call; a second press replaces it
        // with a new one.
        form = std::make_unique<FormSelectBook>();
        form->Form_Load();
        form->show();
        form->ButtonPush_Click(10); // "Select User"
    }
    std::unique_ptr<FormSelectBook> form;
    QStringList shown;
};

TEST_F(LearnerRoadsTest, StartScreenLearnerButtonOpensTheUserList)
{
    bool seen = false;
    whenShown<FormUser>(
        [](FormUser* f) {
            EXPECT_FALSE(f->corvaneLook());
            // The typed name is added by button 3 and then stands in row 1, below the entry the
            // list starts with; button 0 chooses the selected row and ends the window.
            f->TextUser->setText("Reza");
            f->MyButtons_Click(3);
            f->ListUsers->setCurrentRow(1);
            f->MyButtons_Click(0);
        },
        &seen);
    pressLearnerButton();
    EXPECT_TRUE(seen);
    EXPECT_EQ(programState().CurrentUser, "Reza");
    EXPECT_TRUE(QDir(dir() + "prog/Res/Reza").exists());
    QFile users(dir() + "prog/Res/Users.inf");
    ASSERT_TRUE(users.open(QIODevice::ReadOnly));
    // The file holds added learners only, one a line with CR LF: "default" can be chosen but is
    // not written here.
    EXPECT_EQ(users.readAll(), "Reza\r\n");
}

TEST_F(LearnerRoadsTest, TheInstallationsValueTurnsOnTheAccountLogin)
{
    QDir().mkpath(dir() + "machine");
    QFile machine(dir() + "machine/registry.ini");
    ASSERT_TRUE(machine.open(QIODevice::WriteOnly));
    machine.write("[SoftWare\\QuendaRadarivaProps\\102]\r\nAccountLoginMode=True\r\n");
    // Closing writes the buffered line to disk, so the registry made next can read it.
    machine.close();
    // Takes the place of the registry in force. The user's file comes first and the installation's
    // second; here only the second has been written.
    Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user/registry.ini", dir() + "machine/registry.ini"));
    bool seen = false;
    whenShown<FormUserAccount>([](FormUserAccount* f) { f->MyButtons_Click(2); }, &seen);
    pressLearnerButton();
    EXPECT_TRUE(seen);
    // value(0) gives an empty string when nothing was shown, so a missing message fails the
    // comparison instead of reading past the list's end.
    EXPECT_EQ(shown.value(0), "You'll be login as \"default\" user");
}

// The login mode is the installation's choice: the same line in the user's own settings leaves the
// learner list as it is.
TEST_F(LearnerRoadsTest, TheUsersOwnValueLeavesTheLearnerList)
{
    QDir().mkpath(dir() + "user");
    QFile user(dir() + "user/registry.ini");
    ASSERT_TRUE(user.open(QIODevice::WriteOnly));
    user.write("[SoftWare\\QuendaRadarivaProps\\102]\r\nAccountLoginMode=True\r\n");
    user.close();
    Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user/registry.ini", dir() + "machine/registry.ini"));
    bool seen = false;
    QString window;
    // Waits for QDialog, not for FormUser: if the account login opened instead, it would be caught
    // and closed too, and the test would fail on its name rather than hang.
    whenShown<QDialog>(
        [&window](QDialog* d) {
            window = QString::fromLatin1(d->metaObject()->className());
            d->reject();
        },
        &seen);
    pressLearnerButton();
    EXPECT_TRUE(seen);
    EXPECT_EQ(window, "FormUser") << "the learner list, not the account login";
}

TEST_F(LearnerRoadsTest, SettingsWindowOpensBackupAndRestore)
{
    FormSettings settings;
    bool backup = false, restore = false;
    // Each watch is armed just before its own click and rejects the window, which lets the click
    // return and the next one begin.
    whenShown<FormBackup>([](FormBackup* f) { f->reject(); }, &backup);
    settings.CmdBackup_Click();
    whenShown<FormRestore>([](FormRestore* f) { f->reject(); }, &restore);
    settings.CmdRestore_Click();
    EXPECT_TRUE(backup);
    EXPECT_TRUE(restore);
}

// The classic look, whose learner window has no "Create New Account": a learner whose stored password
// was lost is told, wherever she is refused, the way back this look has, and the way works as told:
// her name typed again in the learner window asks a new password, her work is found and kept, and
// she is chosen with the new password.
TEST_F(LearnerRoadsTest, ALearnerWhosePasswordWasLostIsToldTheClassicLooksWayBackAndItWorks)
{
    const QString res = dir() + "prog/Res/";
    QDir().mkpath(res + "Sara");
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        // A failed ASSERT leaves only this lambda, not the test; the file is closed when `f` goes
        // out of scope.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const auto read = [](const QString& path) {
        QFile f(path);
        // A file that cannot be opened reads as empty, so a lost list or page fails the
        // comparisons at the end of each round.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    write(res + "Users.inf", "Reza\r\nSara\r\n");
    write(res + "Sara/Intro.xml", "<Intro correct=\"4\"/>");
    // Makes the loss in three steps: a password is stored, the folder is marked as guarded, then
    // the password store is removed. The mark outlives the password, and that mismatch is what
    // UserGuard reports as Damaged.
    ASSERT_TRUE(Lock::SaveUserPassword("Sara", "old"));
    Lock::MarkGuardedFolder("Sara");
    ASSERT_TRUE(QFile::remove(Lock::PasswordStorePath()));
    ASSERT_EQ(Lock::UserGuard("Sara"), Lock::Guard::Damaged);
    const QString way = "type \"Sara\" in the box above the list and press Enter";

    // The backup window of the settings names the learner window and its way.
    FormBackup::chooseTarget() = [this](QWidget*) { return dir() + "sara.ndf"; };
    {
        FormBackup backup;
        backup.show();
        backup.ComboUsers->setCurrentIndex(backup.ComboUsers->findText("Sara"));
        backup.CmdBackup_Click();
        // One refusal and no backup file: a learner whose guard is damaged cannot have her work
        // copied out, even though a target was chosen for her.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains("\"Select User\"") && shown[0].contains(way)) << shown[0].toStdString();
        EXPECT_FALSE(QFile::exists(dir() + "sara.ndf"));
    }
    // The hook is shared by all backup windows and its lambda holds this fixture, so it is taken
    // out before the fixture goes.
    FormBackup::chooseTarget() = nullptr;

    // The order counts, since the rounds share one folder: the first two must leave the guard
    // Damaged for the next, and only the last repairs it. "new" against "New" shows that the
    // confirmation is compared with regard to case.
    const struct {
        const char* what;
        QString password, confirmation;
        bool ok; ///< OK (else Esc)
        bool madeAgain;
    } cases[] = {
        {"Esc", "new", "new", false, false},
        {"the confirmation differs", "new", "New", true, false},
        {"the new password twice", "new", "new", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        // Set back each round, so that "default" at the end proves that the refused learner was
        // not chosen.
        programState().CurrentUser = "default";
        bool seen = false, questioned = false, asked = false;
        QStringList toldInWindow;
        whenShown<FormUser>(
            [&](FormUser* f) {
                EXPECT_FALSE(f->corvaneLook());
                // Chosen, she is refused with the way back.
                f->ListUsers->setCurrentItem(f->ListUsers->findItems("Sara", Qt::MatchExactly).value(0));
                f->MyButtons_Click(0);
                // Moves the refusal aside, so that `shown` afterwards holds only what typing the
                // name again brings up.
                toldInWindow = shown;
                shown.clear();
                // The way followed as told.
                whenShown<Records::LearnerNewPasswordQuestion>(
                    [&](Records::LearnerNewPasswordQuestion* q) {
                        q->TextPassword->setText(c.password);
                        q->TextConfirm->setText(c.confirmation);
                        QTest::keyClick(q->TextConfirm, c.ok ? Qt::Key_Return : Qt::Key_Escape);
                    },
                    &questioned);
                f->TextUser->setFocus();
                QTest::keyClicks(f->TextUser, "Sara");
                QTest::keyClick(f->TextUser, Qt::Key_Return);
                if (!c.madeAgain) {
                    // No new password was made, so the learner window is closed by hand; otherwise
                    // the press on the start screen would not return.
                    f->reject();
                    return;
                }
                // The window shows her; OK asks her password, and the new one opens her.
                EXPECT_EQ(f->ListUsers->currentItem() ? f->ListUsers->currentItem()->text() : QString(), "Sara");
                whenShown<Records::LearnerPasswordQuestion>(
                    [](Records::LearnerPasswordQuestion* q) {
                        q->TextPassword->setText("new");
                        QTest::keyClick(q->TextPassword, Qt::Key_Return);
                    },
                    &asked);
                // This click waits in the password question, which the watch armed just above
                // answers.
                f->MyButtons_Click(0);
            },
            &seen);
        pressLearnerButton();
        form.reset();
        ASSERT_TRUE(seen);
        ASSERT_EQ(toldInWindow.size(), 1);
        EXPECT_TRUE(toldInWindow[0].contains(way)) << toldInWindow[0].toStdString();
        EXPECT_FALSE(toldInWindow[0].contains("Create New Account")) << "a button this look does not have";
        EXPECT_TRUE(questioned) << "her name typed again asks a new password";
        if (c.madeAgain) {
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_TRUE(shown[0].contains("found and kept")) << shown[0].toStdString();
            EXPECT_TRUE(asked);
            EXPECT_EQ(programState().CurrentUser, "Sara");
            EXPECT_EQ(Lock::CheckUserPassword("Sara", "new"), Lock::PasswordCheck::Match);
        } else {
            // Messages are allowed here, but none may say that the name is taken: that would send
            // her away from the one road back.
            for (const QString& text : std::as_const(shown))
                EXPECT_FALSE(text.contains("already exists") || text.contains("exist!")) << text.toStdString();
            EXPECT_EQ(programState().CurrentUser, "default");
            EXPECT_EQ(Lock::UserGuard("Sara"), Lock::Guard::Damaged) << "nothing changed";
        }
        // Holds in all three rounds: typing a listed name adds no second line, and a refused or
        // repeated password leaves the work untouched.
        EXPECT_EQ(read(res + "Users.inf"), "Reza\r\nSara\r\n") << "listed once, as she was";
        EXPECT_EQ(read(res + "Sara/Intro.xml"), "<Intro correct=\"4\"/>") << "her work kept";
    }
}

} // namespace
