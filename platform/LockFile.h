#pragma once
// A lock file that other programs of ours (the launcher, a second start, a program built on
// QLockFile) honour: the same file, the same content and the same rules as QLockFile, so that
// either sees the other's lock. Unlike QLockFile it does not wait for the lock file to reach the
// disk: the file holds no data worth keeping (a crash releases its lock in any case), and that wait
// is a journal commit of the file system on every start of the program with a fresh home.
#include <QString>

namespace Platform {

class LockFile {
public:
    explicit LockFile(QString path);
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    /// A lock older than this many milliseconds is taken as left behind even when its program
    /// still runs; 0 never by age (QLockFile's default is 30 seconds).
    void setStaleLockTime(int ms) { m_staleMs = ms; }
    /// Takes the lock, waiting up to `timeoutMs` for its holder to release it (0: one try). A lock
    /// whose program has ended is removed and taken.
    bool tryLock(int timeoutMs = 0);
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    QString fileName() const { return m_path; }

private:
    enum class Attempt { Locked, Held, Failed };
    Attempt tryOnce();
    bool removeIfStale();

    QString m_path;
    int m_staleMs = 30000;
    int m_fd = -1;
};

} // namespace Platform
