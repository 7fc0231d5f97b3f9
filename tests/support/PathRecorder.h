#pragma once
// The recorder of file calls by path (support/path_recorder/PathRecorder.c, loaded with
// LD_PRELOAD), as a test uses it: watch folders, record while the code under test runs, and read
// what reached them by path, each call named with the code that made it.
//
//   if (!PathRecorder::loaded()) {                 // the test runs itself again with the shim
//       PathRecorder::runCurrentTestUnderRecorder(); // (skips when the build has no shim)
//       return;
//   }
//   PathRecorder::Recording rec({res}, dir() + "calls.log");
//   rec.start(); road(); rec.stop();
//   EXPECT_TRUE(rec.calls().isEmpty()) << PathRecorder::describe(rec.calls()).toStdString();
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace PathRecorder {

/// The shim this build made (empty when none).
QString shimFile();
/// Whether the shim is loaded into this process.
bool loaded();
/// Runs the current test again in a child process with the shim loaded (LD_PRELOAD) and fails the
/// current test unless the child's run passed; skips (GTEST_SKIP) when the build made no shim.
/// `extra` goes into the child's environment.
void runCurrentTestUnderRecorder(const QMap<QString, QString>& extra = {});

/// One recorded call: its name ("open64", "renameat2"), the path (absolute, cleaned), and the
/// frames of the code that made it ("module+0xoffset(symbol)", innermost first). In the held record
/// also how it ended: `error` is 0 when it succeeded, else the errno it failed with, and whether it
/// was a look by path (a stat, an access, a readlink by path: the held record's alone).
struct Call {
    QString call;
    QString path;
    QStringList frames;
    int error = 0;
    bool byPath = false;
};

/// The calls in a log the shim wrote (the by-path record's or the held record's).
QList<Call> readLog(const QString& file);
/// Whether `call` only looks at a name (fstatat, faccessat, readlinkat, statx, stat, access,
/// readlink, realpath and their kin).
bool isLook(const QString& call);
/// The calls for a failure message: each call and path, then where it came from (function,
/// source file and line where the build's line tables tell), the same call from the same place
/// once with a count.
QString describe(const QList<Call>& calls);

/// The calling thread's calls are left out of the recording while `ignored` (a test's own helper
/// thread that looks into the watched folders).
void ignoreThisThread(bool ignored);

/// Folders watched while it lives (the shim loaded), into a log of its own; recording only
/// between start() and stop() (and never after it goes). With `heldLogFile` the held record is
/// kept too, in that file of its own: the calls relative to a held folder (the shared-folder
/// layer's steps and looks) whose name lands in the folders, each with how it ended, and the looks
/// by path there (byPath). calls() never holds them.
class Recording {
public:
    Recording(const QStringList& folders, const QString& logFile, const QString& heldLogFile = QString());
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    void start();
    void stop();
    QList<Call> calls() const { return readLog(m_log); }
    const QString& logFile() const { return m_log; }
    /// The held record (empty without a held log).
    QList<Call> heldCalls() const { return m_heldLog.isEmpty() ? QList<Call>() : readLog(m_heldLog); }

private:
    QString m_log;
    QString m_heldLog;
};

/// start() while it lives.
class Recorded {
public:
    explicit Recorded(Recording* r) : m_r(r) { if (m_r) m_r->start(); }
    ~Recorded() { if (m_r) m_r->stop(); }
    Recorded(const Recorded&) = delete;
    Recorded& operator=(const Recorded&) = delete;

private:
    Recording* m_r;
};

} // namespace PathRecorder
