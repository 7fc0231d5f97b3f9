// The combined pack's update button in the installed demo edition, as a learner meets it: a copy of
// the installed program folder, an empty home, the real start-up through the developer launcher, and
// the demo's signed update on a loopback update server.
#include "../online/FtpPeer.h"
#include "ShellTestSupport.h"
#include "shell/FormSelectBook.h"

#include "app/ProgramServices.h"
#include "controls/Button.h"
#include "core/EditionCatalogue.h"
#include "core/FormSelectProgram.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/windows/FormPopUp.h"
#include "online/FormUpdate.h"
#include "online/UpdateStaging.h"
#include "platform/Registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QRegularExpression>

namespace {

// Runs the update window twice against a private copy of the installed program. The first pass
// goes through the start screen's button and checks what the window lists; the second calls the
// window directly and lets the update run to its end. The fixture copies the files, starts the
// update peer, rewrites the copied registry.ini and only then installs the services and hooks,
// because each step uses what the one before it produced. Starting a program is recorded in a list
// and ending the process becomes an exception, so the test survives both and can inspect the
// folder afterwards.
const QString kInstalled = QStringLiteral(QUENDA_BINARY_DIR "/dist/");
// Thrown where the real program would end its process. It unwinds out of the click handler, so
// nothing after the end call runs, just as in a real exit.
struct ProgramEnded {};

class InstalledUpdateTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A skip here leaves the peer unset, and TearDown still runs afterwards; resetting an
        // empty unique_ptr does nothing.
        if (!QFile::exists(kInstalled + "Res/dll/CorvaneAll.dll"))
            GTEST_SKIP() << "the demo edition is not installed (cmake --install)";
        program = dir() + "prog/";
        QDirIterator it(kInstalled, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            // The installed folder's name ends in a slash, so the remainder has none in front:
            // ".../dist/Res/dll/CorvaneAll.dll" gives "Res/dll/CorvaneAll.dll", ready to append to
            // the copy's folder.
            const QString relative = from.mid(kInstalled.size());
            // The test looks at the start of the whole relative path, so it leaves out top-level
            // names beginning with "quenda" but would still copy such a name inside a subfolder.
            if (relative.startsWith("quenda"))
                continue;
            // QFile::copy creates no folders, so the target's parent has to exist first.
            QDir().mkpath(QFileInfo(program + relative).absolutePath());
            ASSERT_TRUE(QFile::copy(from, program + relative)) << relative.toStdString();
        }
        peer = std::make_unique<FtpPeer>(QStringLiteral(QUENDA_DEMO_UPDATE_SERVER));
        ASSERT_TRUE(peer->running());
        // The installation's settings, pointed at this copy and at this test's update server.
        QFile ini(program + "registry.ini");
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        // Every mention of the installed folder is swapped, so that no setting written with that
        // path still leads back to the real installation.
        QString settings = QString::fromUtf8(ini.readAll()).replace(kInstalled, program);
        // The pattern stops before the line break, so the file's line endings survive, and a line
        // with an empty value still matches.
        const QRegularExpression server(QStringLiteral("UpdateServer=[^\r\n]*"));
        ASSERT_TRUE(settings.contains(server)) << "the installation names its update server";
        // The peer has to be up before this point, as its address goes into the settings.
        settings.replace(server, QStringLiteral("UpdateServer=") + peer->address());
        ini.close();
        // The new text may be shorter than the old, so the file is emptied first; otherwise a tail
        // of the former settings would remain.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(settings.toUtf8());
        ini.close();
        // Created after the rewrite, so that it can only meet the redirected settings in the
        // program's copy.
        Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "home/registry.ini", program + "registry.ini"));
        installProgramServices();
        // The hooks are set after the services are installed, so that these replacements have the
        // last word.
        Services::hooks().programFolder = [this] { return program; };
        // Nothing is launched: the path is noted and true reports a successful start, which lets
        // the update carry on to ending the program.
        FormUpdate::setProgramStarter([this](const QString& path, const QString&) {
            started << path;
            return true;
        });
        Services::hooks().endProcess = [](int) { throw ProgramEnded{}; };
    }
    void TearDown() override
    {
        // The starter captures this fixture, so it is cleared before the fixture goes away.
        FormUpdate::setProgramStarter({});
        Shell::destroyStartScreen();
        FormPopUp::unload();
        peer.reset();
        ShellTest::TearDown();
    }

    // Ends in a slash, so file names are appended to it directly.
    QString program;
    std::unique_ptr<FtpPeer> peer;
    QStringList started;
};

} // namespace

TEST_F(InstalledUpdateTest, CombinedPackUpdatesFromItsStartScreen)
{
    // Saved before the launcher is built, since the check straight after its construction expects
    // the pack to be in force.
    Lock::SaveProgramProperty(1010, QStringLiteral("Pack"), QStringLiteral("11"));
    FormSelectProgram launcher;
    ASSERT_EQ(programState().PackNumber, 11);
    Lock::SaveProgramProperty(10, QStringLiteral("RunFromHard"), QStringLiteral("True"));
    // The launcher is clicked by row, not by edition number, so the row holding edition 10 is
    // looked up first; -1 means it was not found and fails the check below.
    int row = -1;
    for (int i = 0; i < 30 && row < 0; ++i)
        if (Module1::GetEditionByIndex(i) == 10)
            row = i;
    ASSERT_GE(row, 0);
    // Has to be armed before the click, because the message box comes up while the click is still
    // being handled.
    answerNextMessageBox(2); // the tutorial offered on the first activation: no
    launcher.CmdSelectProgram_Click(row);
    FormSelectBook* start = Shell::startScreen();
    ASSERT_NE(start, nullptr);
    QTest::qWait(50);
    ASSERT_EQ(programState().UpdatePath, "/UpdateApps/CorvaneAll");
    // value() gives null for a missing button, so the test stops here rather than at the click
    // further down.
    ASSERT_TRUE(start->ButtonPush.value(18)) << "the combined pack's update button";

    // The update button lists the signed update with its total.
    EXPECT_TRUE(whileModal([&] { QTest::mouseClick(start->ButtonPush[18], Qt::LeftButton, {}, QPoint(5, 5)); },
                           [&](QWidget* w) {
                               // An ASSERT inside this lambda leaves only the lambda; the test
                               // body goes on after it.
                               auto* update = qobject_cast<FormUpdate*>(w);
                               ASSERT_NE(update, nullptr);
                               ASSERT_EQ(update->List1->count(), 2);
                               EXPECT_EQ(update->List1->item(0)->text(), "restart-quenda");
                               EXPECT_EQ(update->List1->item(1)->text(), "notes.txt");
                               EXPECT_TRUE(update->lbCelkem->text().endsWith(" KB"));
                               EXPECT_FALSE(update->MyButton[0]->Picture().isNull());
                               EXPECT_EQ(update->size(), QSize(642, 201)) << "sized to its background";
                               QDir().mkpath(QUENDA_BINARY_DIR "/screens");
                               update->grab().save(QUENDA_BINARY_DIR "/screens/installed_update_window.png");
                               // The second button is pressed here; the first, which runs the
                               // update, is kept for the pass below.
                               QTest::mouseClick(update->MyButton[1], Qt::LeftButton, {}, QPoint(5, 5));
                           }));

    // Start: both bars fill, the files go in, the first is started and the program ends.
    FormUpdate update;
    ASSERT_TRUE(update.Form_Load());
    bool ended = false;
    try {
        // Called directly instead of through a mouse event, so the exception travels straight to
        // the catch below. Qt does not support exceptions passing through its event dispatch.
        update.MyButton_Click(0);
    } catch (const ProgramEnded&) {
        ended = true;
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(update.ProgressBar1->value(), update.ProgressBar1->maximum());
    EXPECT_EQ(update.ProgressBar2->value(), update.ProgressBar2->maximum());
    // Comparing the whole list proves that exactly one program was started, once, and that
    // notes.txt was not.
    EXPECT_EQ(started, QStringList{program + "restart-quenda"});
    // FTP carries no execute permission with a file's contents, so the update itself has to set
    // it.
    EXPECT_TRUE(QFileInfo(program + "restart-quenda").isExecutable());
    EXPECT_TRUE(QFileInfo(program + "notes.txt").isFile());
    // The throw skips whatever would follow the end call, so the staging folder must be gone by
    // then or be removed during unwinding.
    EXPECT_FALSE(QFileInfo::exists(program + Online::UpdateStaging::folderName()));
}
