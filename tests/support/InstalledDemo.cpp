/*
 * Sets up an installed copy of the program for tests and runs it in one of two ways.
 * endBySignalOnceUp() drives it as a separate process, whose environment freshHomeEnvironment()
 * can supply. InstalledDemo runs it inside the test's own process: EmptyHome redirects the
 * environment on construction, copyAndSetUp() copies the files and installs state and services
 * over them, and start() then opens the windows, so the calls belong in that order. Program
 * folders are passed around with a trailing slash, because file names are appended to them
 * directly.
 */
#include "InstalledDemo.h"

#include "app/ProgramServices.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "core/Startup.h"
#include "core/windows/FormSplash.h"
#include "page/FormMain.h"
#include "platform/Drives.h"
#include "platform/PathResolver.h"
#include "platform/PeResources.h"
#include "platform/Registry.h"
#include "shell/FormSelectBook.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

extern char** environ;

QProcessEnvironment freshHomeEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // keys() returns a list of its own, so removing from env inside the loop does not disturb the
    // iteration.
    for (const QString& name : env.keys())
        if (name.startsWith(QStringLiteral("XDG_")))
            env.remove(name);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QUENDA_AUDIO_SILENT"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Polls the settings file for "Limited" as the sign that start-up got far enough, then sends the
// signal. The file must not hold that word beforehand, or the signal goes out before the program
// is ready for it.
QString endBySignalOnceUp(const QString& program, const QProcessEnvironment& env, const QString& settingsFile,
                          int signal)
{
    QProcess quenda;
    quenda.setProcessEnvironment(env);
    quenda.setProcessChannelMode(QProcess::MergedChannels);
    quenda.start(program, {});
    if (!quenda.waitForStarted(30000))
        return QStringLiteral("it did not start: ") + quenda.errorString();
    // Its first window is up once its settings are written.
    bool up = false;
    for (QDeadlineTimer deadline(60000); !up && !deadline.hasExpired() && quenda.state() == QProcess::Running;) {
        QFile file(settingsFile);
        up = file.open(QIODevice::ReadOnly) && file.readAll().contains("Limited");
        if (!up)
            QThread::msleep(50);
    }
    if (!up) {
        // Killed and waited for, so that the output gathered so far can go into the message and no
        // process is left behind.
        quenda.kill();
        quenda.waitForFinished(10000);
        return QStringLiteral("its first window never came up: ") + QString::fromLocal8Bit(quenda.readAll());
    }
    ::kill(pid_t(quenda.processId()), signal);
    if (!quenda.waitForFinished(30000)) {
        quenda.kill();
        quenda.waitForFinished(10000);
        return QStringLiteral("still running after the signal");
    }
    const QString output = QString::fromLocal8Bit(quenda.readAll());
    // A process that dies of the signal itself counts as a crash exit, so the empty result needs a
    // program that handles the signal and leaves with status 0.
    if (quenda.exitStatus() != QProcess::NormalExit || quenda.exitCode() != 0)
        return QStringLiteral("it ended with status %1%2: ")
                   .arg(quenda.exitCode())
                   .arg(quenda.exitStatus() == QProcess::NormalExit ? QString() : QStringLiteral(" (crashed)"))
               + output;
    return QString();
}

QString installedProgramFolder()
{
    return QStringLiteral(QUENDA_BINARY_DIR "/dist/");
}

// The folders below `program` are made as needed. QFile::copy does not overwrite, so a file
// already present in the target makes the copy fail.
bool copyInstalledProgram(const QString& installed, const QString& program)
{
    QDirIterator it(installed, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        // With installed "/b/dist/", "/b/dist/demo/x" gives "demo/x"; without the trailing slash
        // the result would start with one. The name test below looks at this relative path, so it
        // matches at the top level and leaves "demo/quenda.txt" to be copied.
        const QString relative = from.mid(installed.size());
        if (relative.startsWith(QStringLiteral("quenda")))
            continue;
        QDir().mkpath(QFileInfo(program + relative).absolutePath());
        if (!QFile::copy(from, program + relative)) {
            ADD_FAILURE() << "cannot copy " << relative.toStdString();
            return false;
        }
    }
    QFile ini(program + QStringLiteral("registry.ini"));
    if (!ini.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "the installation has no registry.ini";
        return false;
    }
    // Replaces the old folder wherever it occurs in the raw bytes, so settings that named the
    // installation now name the copy.
    const QByteArray settings = ini.readAll().replace(installed.toUtf8(), program.toUtf8());
    ini.close();
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate) || ini.write(settings) != settings.size()) {
        ADD_FAILURE() << "cannot rewrite registry.ini";
        return false;
    }
    return true;
}

bool programBuilt()
{
    return QFileInfo(QStringLiteral(QUENDA_BINARY_DIR "/app/quenda")).isExecutable()
        && QDir(QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition")).exists();
}

bool installInto(const QString& folder)
{
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(QUENDA_BINARY_DIR),
                                            QStringLiteral("--prefix"), folder});
    // waitForFinished() is also false when cmake could not be started or took longer than three
    // minutes, so those cases fail here too.
    if (!install.waitForFinished(180000) || install.exitStatus() != QProcess::NormalExit || install.exitCode() != 0) {
        ADD_FAILURE() << "cmake --install failed: " << install.readAll().toStdString();
        return false;
    }
    return true;
}

EmptyHome::EmptyHome(const QString& folder, Runtime runtime)
    : m_folder(folder)
{
    QDir().mkpath(m_folder);
    save("HOME");
    qputenv("HOME", m_folder.toUtf8());
    // The names are gathered first and unset afterwards, because qunsetenv() changes the very
    // array this loop walks.
    QList<QByteArray> xdg;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        // The "=" makes the match exact, so another variable whose name merely begins with
        // XDG_RUNTIME_DIR is still dropped.
        if (entry.startsWith("XDG_") && !(runtime == KeepRuntimeDir && entry.startsWith("XDG_RUNTIME_DIR=")))
            xdg << entry.left(entry.indexOf('='));
    }
    for (const QByteArray& name : std::as_const(xdg)) {
        save(name);
        qunsetenv(name.constData());
    }
}

EmptyHome::~EmptyHome()
{
    for (const auto& e : std::as_const(m_saved)) {
        // Tests for null, not for empty: a variable that was set to an empty value is put back as
        // such instead of being removed.
        if (e.second.isNull())
            qunsetenv(e.first.constData());
        else
            qputenv(e.first.constData(), e.second);
    }
}

// startAsInstalled() builds the same path from its `home`; the two must change together, or tests
// would look at a file the program does not use.
QString EmptyHome::settingsFile() const
{
    return m_folder + QStringLiteral("/.config/quenda/registry.ini");
}

void EmptyHome::save(const QByteArray& name)
{
    // The first value saved for a name wins, so a repeated save cannot replace the original with a
    // value set in the meantime.
    for (const auto& e : std::as_const(m_saved))
        if (e.first == name)
            return;
    m_saved.append({name, qEnvironmentVariableIsSet(name.constData()) ? qgetenv(name.constData()) : QByteArray()});
}

void startAsInstalled(const QString& programFolder, const QString& home)
{
    resetProgramState();
    Services::resetHooks();
    // Ends with status 86 whatever `code` says, so that even a regular end with 0 cannot make the
    // test run look passed. _Exit runs no destructors or exit handlers, hence the explicit flush
    // before it.
    Services::hooks().endProcess = [](int code) {
        std::fprintf(stderr, "The program ended (code %d) in the middle of a test.\n", code);
        std::fflush(stderr);
        std::_Exit(86);
    };
    // The folder is captured by value, since the hook is called after this function's parameters
    // are gone.
    Services::hooks().programFolder = [programFolder] { return programFolder; };
    Platform::setRegistry(std::make_unique<Platform::Registry>(home + QStringLiteral("/.config/quenda/registry.ini"),
                                                               programFolder + QStringLiteral("registry.ini")));
    Platform::setDriveProvider(std::make_unique<Platform::FakeDriveProvider>());
    Platform::clearPathCache();
    Module1::SetSingleInstanceFolder(QString());
    installProgramServices();
}

void closeInstalledProgram()
{
    delete FormMain::instance();
    Shell::destroyStartScreen();
    ProgramState& s = programState();
    if (s.ResourceDllHandle)
        Platform::freeResourceLibrary(s.ResourceDllHandle);
    // Cleared so that a second call does not free the same library again.
    s.ResourceDllHandle = 0;
    Module1::ReleaseSingleInstance();
}

bool clickSplash()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* splash = qobject_cast<FormSplash*>(w); splash && splash->isVisible()) {
            // The function returns right after this click, without touching the other widgets in
            // the list, which the click's handling may have changed. The short wait lets events
            // run so that the click takes effect.
            QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(5, 5));
            QTest::qWait(100);
            return true;
        }
    }
    return false;
}

// The splash is clicked just when no start screen is visible, and `wait` is spent just when a
// click was made. The start screen is fetched again afterwards, as the click may have created it.
// A window that is visible but not exposed in time records a test failure, yet is still returned.
FormSelectBook* startScreenPastSplash(int wait)
{
    // An edition that shows its splash first opens the start screen when the splash is clicked.
    if (!(Shell::startScreen() && Shell::startScreen()->isVisible()) && clickSplash())
        QTest::qWait(wait);
    FormSelectBook* start = Shell::startScreen();
    if (start && start->isVisible())
        EXPECT_TRUE(QTest::qWaitForWindowExposed(start));
    return start && start->isVisible() ? start : nullptr;
}

bool InstalledDemo::installed(const QString& needed)
{
    return QFileInfo::exists(installedProgramFolder() + needed);
}

// `scratch` must end in "/": "/t/" gives "/t/home" and "/t/installed/". HOME already changes here,
// before anything is copied.
InstalledDemo::InstalledDemo(const QString& scratch, EmptyHome::Runtime runtime)
    : m_home(scratch + QStringLiteral("home"), runtime)
    , m_program(scratch + QStringLiteral("installed/"))
{
}

// A failed copy returns before startAsInstalled(), leaving the program state, hooks and registry
// as they were.
bool InstalledDemo::copyAndSetUp()
{
    if (!copyInstalledProgram(installedProgramFolder(), m_program))
        return false;
    startAsInstalled(m_program, m_home.folder());
    return true;
}

// Needs a successful copyAndSetUp() first. The first wait lets the events of the start run, so
// that a splash or start screen can appear before it is looked for.
FormSelectBook* InstalledDemo::start()
{
    Module1::MainDemo();
    QTest::qWait(200);
    return startScreenPastSplash(200);
}
