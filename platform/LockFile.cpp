#include "platform/LockFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>
#include <QDeadlineTimer>
#include <QList>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

/// The file name of a running program's executable, as QLockFile records and compares it; empty
/// when it cannot be read.
QString processName(qint64 pid)
{
    char buffer[4096];
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    QString path = QFile::decodeName(QByteArray(buffer, int(n)));
    const QString deleted = QStringLiteral(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return QFileInfo(path).fileName();
}

QByteArray contents()
{
    const qint64 pid = ::getpid();
    return QByteArray::number(pid) + '\n' + processName(pid).toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8()
           + '\n' + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

/// True when the lock recorded in `bytes` belongs to a program that is gone (or, for a lock of
/// this machine from an earlier boot, to no program at all), or is older than `staleMs`.
bool looksStale(const QByteArray& bytes, const QString& path, int staleMs)
{
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() >= 3) {
        bool ok = false;
        const qint64 pid = lines.at(0).toLongLong(&ok);
        const QString app = QString::fromUtf8(lines.at(1));
        const QString host = QString::fromUtf8(lines.at(2));
        const bool sameMachine = lines.size() >= 5 && !lines.at(3).isEmpty()
                                     ? lines.at(3) == QSysInfo::machineUniqueId()
                                     : host.isEmpty() || host == QSysInfo::machineHostName();
        if (ok && pid > 0 && sameMachine) {
            if (lines.size() >= 5 && !lines.at(4).isEmpty() && lines.at(4) != QSysInfo::bootUniqueId())
                return true;
            if (::kill(pid_t(pid), 0) == -1 && errno == ESRCH)
                return true;
            const QString running = processName(pid);
            if (!running.isEmpty() && running != QFileInfo(app).fileName())
                return true; // the number belongs to another program now
        }
    }
    if (staleMs <= 0)
        return false;
    const QDateTime modified = QFileInfo(path).lastModified();
    return qAbs(modified.msecsTo(QDateTime::currentDateTime())) > staleMs;
}

} // namespace

LockFile::LockFile(QString path) : m_path(std::move(path)) {}

LockFile::~LockFile()
{
    unlock();
}

LockFile::Attempt LockFile::tryOnce()
{
    const QByteArray name = QFile::encodeName(m_path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? Attempt::Held : Attempt::Failed;
    // The lock on the open file tells a program that looks for stale locks that its holder lives.
    ::flock(fd, LOCK_EX | LOCK_NB);
    if (!writeAll(fd, contents())) {
        ::unlink(name.constData());
        ::close(fd);
        return Attempt::Failed;
    }
    m_fd = fd;
    return Attempt::Locked;
}

bool LockFile::removeIfStale()
{
    const QByteArray name = QFile::encodeName(m_path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT; // gone meanwhile: try again at once
    bool removed = false;
    // A holder that lives keeps its file locked; only a file nobody holds may go.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        QByteArray bytes;
        char buffer[512];
        ssize_t n = 0;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && bytes.size() < 4096)
            bytes.append(buffer, int(n));
        struct stat opened {}, named {};
        // Still the file we read: another program may have removed it and made a new one since.
        const bool same = ::fstat(fd, &opened) == 0 && ::stat(name.constData(), &named) == 0
                          && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
        if (same && looksStale(bytes, m_path, m_staleMs))
            removed = ::unlink(name.constData()) == 0;
    }
    ::close(fd);
    return removed;
}

bool LockFile::tryLock(int timeoutMs)
{
    if (isLocked())
        return true;
    QDeadlineTimer deadline(qMax(timeoutMs, 0));
    int sleepMs = 100;
    for (;;) {
        switch (tryOnce()) {
        case Attempt::Locked:
            return true;
        case Attempt::Failed:
            return false;
        case Attempt::Held:
            if (removeIfStale())
                continue;
            break;
        }
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return false;
        QThread::msleep(ulong(qMin<qint64>(sleepMs, left)));
        sleepMs = qMin(sleepMs * 2, 5000);
    }
}

void LockFile::unlock()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so that nobody takes the file for a stale one in between.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}

} // namespace Platform
