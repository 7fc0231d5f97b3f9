#pragma once
// What another machine user may put at a learner file's name in a shared learners' folder: her link
// to a root-only file outside (the canary), her link to a path where nothing stands, or a pipe. The
// canary is watched (bytes, mode, owner), and a watch frees an open that waits on a pipe, so that a
// road that would hang there fails instead of holding the test run.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

/// A root-only file (0600) outside the learners' folder: its bytes, mode and owner must never change.
struct Canary {
    QString path;
    QByteArray bytes;

    /// Makes the file, root's and 0600.
    static Canary make(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
        f.close();
        ::chmod(QFile::encodeName(path).constData(), 0600);
        ::chown(QFile::encodeName(path).constData(), 0, 0);
        return Canary{path, bytes};
    }

    /// Empty when the canary is as made; else what changed.
    QString change() const
    {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return QStringLiteral("the canary is gone");
        if (!S_ISREG(st.st_mode))
            return QStringLiteral("the canary is no plain file now");
        if ((st.st_mode & 07777) != 0600)
            return QStringLiteral("the canary's mode is now %1").arg(st.st_mode & 07777, 0, 8);
        if (st.st_uid != 0 || st.st_gid != 0)
            return QStringLiteral("the canary's owner is now %1:%2").arg(st.st_uid).arg(st.st_gid);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != bytes)
            return QStringLiteral("the canary's bytes changed");
        return QString();
    }
};

/// What stands at the name.
enum class Planted {
    LinkToCanary,  ///< another user's link to the canary (a file, or a folder holding it)
    LinkToNothing, ///< another user's link to a path where nothing stands
    Pipe,          ///< a pipe (FIFO)
};

inline const char* plantedWords(Planted p)
{
    switch (p) {
    case Planted::LinkToCanary:
        return "another user's link to a root-only file outside";
    case Planted::LinkToNothing:
        return "another user's link to a missing path";
    case Planted::Pipe:
        return "a pipe";
    }
    return "";
}

/// Puts `what` at `at`, whatever stood there gone first: a link owned by the machine user `uid` to
/// `target` (the canary, or the path where nothing stands), or a pipe. False when it could not.
inline bool plantAt(Planted what, const QString& at, uid_t uid, const QString& target)
{
    const QByteArray name = QFile::encodeName(at);
    ::unlink(name.constData());
    ::rmdir(name.constData());
    if (what == Planted::Pipe)
        return ::mkfifo(name.constData(), 0666) == 0;
    return ::symlink(QFile::encodeName(target).constData(), name.constData()) == 0
           && ::lchown(name.constData(), uid, gid_t(-1)) == 0;
}

/// Frees every open that waits on a pipe at one of `paths` once `graceMs` have passed, by opening
/// the pipe's other end (and draining what is written), so that a road blocked there ends; blocked()
/// then says that one waited. A road that never opens the pipes is never touched.
class PipeWatch {
public:
    explicit PipeWatch(QStringList paths, int graceMs = 5000) : m_paths(std::move(paths)), m_grace(graceMs)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~PipeWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    PipeWatch(const PipeWatch&) = delete;
    PipeWatch& operator=(const PipeWatch&) = delete;

    bool blocked() const { return m_blocked; }

private:
    void run()
    {
        const auto start = std::chrono::steady_clock::now();
        std::vector<int> readEnds(size_t(m_paths.size()), -1);
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(m_grace))
                continue;
            for (qsizetype i = 0; i < m_paths.size(); ++i) {
                const QByteArray name = QFile::encodeName(m_paths[i]);
                struct stat st {};
                if (::lstat(name.constData(), &st) != 0 || !S_ISFIFO(st.st_mode))
                    continue;
                // A reader waiting in its open: a writer that comes and goes gives it an end of file.
                const int w = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (w >= 0) {
                    m_blocked = true;
                    ::close(w);
                }
                // A writer waiting in its open: a reader that stays and drains what it writes.
                if (readEnds[size_t(i)] < 0)
                    readEnds[size_t(i)] = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            }
            char buffer[4096];
            for (const int r : readEnds) {
                if (r < 0)
                    continue;
                const ssize_t n = ::read(r, buffer, sizeof buffer);
                if (n > 0 || (n < 0 && errno == EAGAIN))
                    m_blocked = true; // a writer is there
            }
        }
        for (const int r : readEnds)
            if (r >= 0)
                ::close(r);
    }

    QStringList m_paths;
    int m_grace;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_blocked{false};
    std::thread m_thread;
};
