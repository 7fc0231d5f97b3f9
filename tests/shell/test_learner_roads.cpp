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
#include "records/windows/LearnerRecords.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

namespace {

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
        form.reset();
        Platform::freeResourceLibrary(programState().ResourceDllHandle);
        ShellTest::TearDown();
    }
    /// Runs `act` on the first visible window of type T, once it shows.
    template <class T>
    static void whenShown(std::function<void(T*)> act, bool* seen)
    {
        auto* timer = new QTimer(qApp);
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, act, seen] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* w = qobject_cast<T*>(top); w && w->isVisible()) {
                    timer->stop();
                    timer->deleteLater();
                    *seen = true;
                    act(w);
                    return;
                }
        });
        timer->start();
    }
    void pressLearnerButton()
    {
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
    EXPECT_EQ(users.readAll(), "Reza\r\n");
}

TEST_F(LearnerRoadsTest, TheInstallationsValueTurnsOnTheAccountLogin)
{
    QDir().mkpath(dir() + "machine");
    QFile machine(dir() + "machine/registry.ini");
    ASSERT_TRUE(machine.open(QIODevice::WriteOnly));
    machine.write("[SoftWare\\QuendaRadarivaProps\\102]\r\nAccountLoginMode=True\r\n");
    machine.close();
    Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user/registry.ini", dir() + "machine/registry.ini"));
    bool seen = false;
    whenShown<FormUserAccount>([](FormUserAccount* f) { f->MyButtons_Click(2); }, &seen);
    pressLearnerButton();
    EXPECT_TRUE(seen);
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
    whenShown<FormBackup>([](FormBackup* f) { f->reject(); }, &backup);
    settings.CmdBackup_Click();
    whenShown<FormRestore>([](FormRestore* f) { f->reject(); }, &restore);
    settings.CmdRestore_Click();
    EXPECT_TRUE(backup);
    EXPECT_TRUE(restore);
}

} // namespace
