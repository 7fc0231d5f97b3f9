// The installed demo walked by a new learner with every file call of the program recorded at the C
// library (support/path_recorder, loaded with LD_PRELOAD and watching the installation's "Res/" from
// the program's start): she is made and chosen in the learner window, opens a Work Book page, types
// an answer and leaves the page, and the program ends. No call takes a path into "Res/" (the
// learners' folder other users may write, with the book's own folders the installation keeps
// there); everything there goes through the shared-folder layer's held folders.
#include "LauncherWalk.h"

#include "ChildRun.h"
#include "PathRecorder.h"

#include "controls/Button.h"
#include "core/ProgramState.h"
#include "page/FormMain.h"
#include "records/windows/FormUser.h"
#include "shell/FormSelectBook.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

namespace {

std::string told(const QStringList& said)
{
    return said.isEmpty() ? std::string("(nothing)") : said.join(QStringLiteral(" | ")).toStdString();
}

Button* buttonWithTip(FormSelectBook* start, const QString& tip)
{
    for (Button* b : std::as_const(start->ButtonPush))
        if (b && b->isVisible() && b->toolTip() == tip)
            return b;
    return nullptr;
}

class RecordedWalk : public LauncherWalk {};

} // namespace

TEST_F(RecordedWalk, ANewLearnersFirstPageReachesResOnlyThroughTheSharedFolderLayer)
{
    if (inChildRun()) {
        // The program, recording since its start: the walk from the installation the parent made.
        const QString installation = qEnvironmentVariable("QUENDA_TEST_RECORDED_INSTALLATION");
        ASSERT_FALSE(installation.isEmpty());
        ASSERT_TRUE(PathRecorder::loaded()) << "the recorder is not loaded";
        keepModal << QStringLiteral("FormUser") << QStringLiteral("FormUserAdd");
        FormSelectBook* start = startDemoFrom(installation);
        ASSERT_NE(start, nullptr) << told(said());
        inLearnerWindow(start, [&](FormUser* users) {
            makeAndChooseLearner(users, QStringLiteral("Sara"), QStringLiteral("Secret"));
        });
        EXPECT_EQ(programState().CurrentUser, "Sara") << told(said());

        // Part One, the next unit, its Work Book: an answer typed, and the page left.
        Button* partOne = buttonWithTip(start, QStringLiteral("Part One"));
        ASSERT_NE(partOne, nullptr);
        click(partOne);
        QTest::qWait(300);
        FormMain* page = FormMain::instance();
        ASSERT_NE(page, nullptr) << told(said());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
        click(page->ButtonUnitnavigator[2]);
        Button* workBook = nullptr;
        for (Button* b : std::as_const(page->CmdTab))
            if (b->Caption() == QStringLiteral("Work Book"))
                workBook = b;
        ASSERT_NE(workBook, nullptr);
        click(workBook);
        ASSERT_FALSE(page->model.PageObjects.isEmpty());
        page->TextBoxmakeActive(0);
        QTest::keyClicks(page->TextBox, QStringLiteral("name"));
        QTest::keyClick(page->TextBox, Qt::Key_Return);
        ASSERT_TRUE(page->ButtonNavigate.contains(2));
        click(page->ButtonNavigate[2]);
        closeEdition();
        return;
    }

    if (PathRecorder::shimFile().isEmpty() || !QFileInfo(PathRecorder::shimFile()).isFile())
        GTEST_SKIP() << "the file-call recorder was not built: the calls by path are not checked";
    const QString installation = dir() + QStringLiteral("recorded/");
    ASSERT_TRUE(copyInstalledProgram(installedProgramFolder(), installation));
    const QString log = dir() + QStringLiteral("calls.log");
    runCurrentTestInChild({}, {{QStringLiteral("LD_PRELOAD"), PathRecorder::shimFile()},
                               {QStringLiteral("QUENDA_RECORD_UNDER"), installation + QStringLiteral("Res")},
                               {QStringLiteral("QUENDA_RECORD_LOG"), log},
                               {QStringLiteral("QUENDA_TEST_RECORDED_INSTALLATION"), installation}});
    ASSERT_TRUE(QFileInfo::exists(log)) << "the recorder wrote no log: it did not run";
    ASSERT_TRUE(QDir(installation + QStringLiteral("Res/Sara")).exists()) << "the walk made no learner";
    const QList<PathRecorder::Call> calls = PathRecorder::readLog(log);
    EXPECT_TRUE(calls.isEmpty()) << calls.size() << " file calls by path into the installation's Res/:"
                                 << PathRecorder::describe(calls).toStdString();
}

// The installed executable itself, as a new user starts it (an installation of the test's own, an
// empty home): recording from its first call, it starts, makes its first learner's folder, shows its
// first window and ends by the signal a logout sends (the same end as Exit). None of its calls takes
// a path into "Res/".
TEST(RecordedInstalledProgram, ItsStartAndEndReachResOnlyThroughTheSharedFolderLayer)
{
    if (PathRecorder::shimFile().isEmpty() || !QFileInfo(PathRecorder::shimFile()).isFile())
        GTEST_SKIP() << "the file-call recorder was not built: the calls by path are not checked";
    if (!programBuilt())
        GTEST_SKIP() << "the program is not built";
    QTemporaryDir installation, home;
    ASSERT_TRUE(installation.isValid() && home.isValid());
    ASSERT_TRUE(installInto(installation.path()));
    const QString log = home.path() + QStringLiteral("/calls.log");

    QProcessEnvironment env = freshHomeEnvironment(home.path() + QStringLiteral("/home"));
    env.insert(QStringLiteral("LD_PRELOAD"), PathRecorder::shimFile());
    env.insert(QStringLiteral("QUENDA_RECORD_UNDER"), installation.path() + QStringLiteral("/Res"));
    env.insert(QStringLiteral("QUENDA_RECORD_LOG"), log);
    QDir().mkpath(home.path() + QStringLiteral("/home"));
    EXPECT_EQ(endBySignalOnceUp(installation.path() + QStringLiteral("/quenda-demo"), env,
                                home.path() + QStringLiteral("/home/.config/quenda/registry.ini"), SIGTERM),
              QString());
    ASSERT_TRUE(QFileInfo::exists(log)) << "the recorder wrote no log: it did not run";
    EXPECT_TRUE(QDir(installation.path() + QStringLiteral("/Res/default")).exists()) << "the start made no learner folder";
    const QList<PathRecorder::Call> calls = PathRecorder::readLog(log);
    EXPECT_TRUE(calls.isEmpty()) << calls.size() << " file calls by path into the installation's Res/:"
                                 << PathRecorder::describe(calls).toStdString();
}
