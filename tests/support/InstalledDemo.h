#pragma once
// The installed program as a new learner starts it: the folder `cmake --install build` made
// (build/dist/) copied for the test, an empty home folder without XDG variables, what the program's
// executable puts in place before its first window, and the demo's own start (what quenda-demo's
// main does) up to its start screen. For the walks (tests/walks/) and the shell tests that start the
// installed program; linked as the test_installed library.
//
// Usage, in a fixture derived from QuendaTest:
//
//   void SetUp() override
//   {
//       ShellTest::SetUp();
//       if (!InstalledDemo::installed(QStringLiteral("quenda-demo")))
//           GTEST_SKIP() << "the program is not installed (cmake --install build)";
//       demo.emplace(dir());                  // dir()/home empty: HOME, no XDG_*; put back when it goes
//       ASSERT_TRUE(demo->copyAndSetUp());    // dir()/installed/, its settings, the program's services
//   }
//   ... FormSelectBook* start = demo->start();  // quenda-demo's start, the splash clicked away
//
// The pieces serve starts that differ: an installation of the test's own (installInto), another
// folder started by the same home (startAsInstalled).
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QString>

class FormSelectBook;

/// The program folder `cmake --install build` made (build/dist/), ending in "/".
QString installedProgramFolder();

/// Copies the installed program folder `installed` (the demo edition beside the program) into
/// `program` without the executables, with its settings naming the copy's folder as an
/// installation in that place would; false (and a test failure) when a file cannot be copied.
bool copyInstalledProgram(const QString& installed, const QString& program);

/// Whether the build made the program and the demo edition, what installInto installs; a test that
/// installs for itself skips when not.
bool programBuilt();

/// Installs the program and the demo edition into `folder` as a person does (`cmake --install`
/// with the folder as prefix): the settings beside the program name that folder. False (and a
/// test failure) when the installation fails.
bool installInto(const QString& folder);

/// The environment of a new user's own process of the program: HOME at `home`, no XDG variable of
/// this run's, the sound silent, the offscreen platform unless the run names another.
QProcessEnvironment freshHomeEnvironment(const QString& home);

/// Starts the installed `program` with `env`, waits until its first window is up (the settings of
/// its start reach `settingsFile`), sends it `signal` and waits for its end. Empty when it ended
/// through its own end (a normal exit with status 0); otherwise what went wrong, with its output.
QString endBySignalOnceUp(const QString& program, const QProcessEnvironment& env, const QString& settingsFile,
                          int signal);

/// A new user's home for the test's process while it lives: `folder` made, HOME pointing at it,
/// every XDG variable unset (XDG_RUNTIME_DIR kept when asked: the session's sound server lives
/// there); the variables are put back as they were when it goes.
class EmptyHome {
public:
    enum Runtime { DropRuntimeDir, KeepRuntimeDir };
    explicit EmptyHome(const QString& folder, Runtime runtime = DropRuntimeDir);
    ~EmptyHome();
    EmptyHome(const EmptyHome&) = delete;
    EmptyHome& operator=(const EmptyHome&) = delete;

    const QString& folder() const { return m_folder; }
    /// The file the program keeps the user's settings in, in this home.
    QString settingsFile() const;

private:
    void save(const QByteArray& name);

    QString m_folder;
    QList<QPair<QByteArray, QByteArray>> m_saved; ///< name and value; a null value: was unset
};

/// What the program's executable sets before its window when started from `programFolder` by the
/// user whose home is `home`: fresh program state and hooks, the folder as the program's, the
/// settings of the home over those beside the program, no content disc, the single-instance lock
/// beside the user's settings, and the program's services. Ending the process fails the test.
void startAsInstalled(const QString& programFolder, const QString& home);

/// The program's windows gone as when it ends: the page window, the start screen, the resource
/// library freed and the single-instance lock given up.
void closeInstalledProgram();

/// Clicks the splash window an edition shows before its start screen, when one is up.
bool clickSplash();
/// After a start: the splash clicked when one is up (then `wait` ms given), and the start screen
/// when it is shown, waited for until drawn; null when none is shown.
FormSelectBook* startScreenPastSplash(int wait);

/// The installed demo started with an empty home: the one step of every test that meets the demo
/// as a new learner does.
class InstalledDemo {
public:
    /// Whether the installed folder holds `needed` (a path relative to it); a test skips when not.
    static bool installed(const QString& needed);

    /// The empty home `scratch` + "home" (see EmptyHome); the copy will be `scratch` + "installed/".
    explicit InstalledDemo(const QString& scratch, EmptyHome::Runtime runtime = EmptyHome::DropRuntimeDir);

    /// The installed folder copied into program() and the program set up over it and the home
    /// (startAsInstalled). False (and a failure noted) when the copy failed.
    bool copyAndSetUp();
    /// What quenda-demo's main does, then the splash clicked away: the demo's start screen, shown
    /// and drawn, or null.
    FormSelectBook* start();

    const QString& home() const { return m_home.folder(); }
    QString settingsFile() const { return m_home.settingsFile(); }
    /// The copy of the installed folder, ending in "/".
    const QString& program() const { return m_program; }

private:
    EmptyHome m_home;
    QString m_program;
};
