#include "platform/TempFolder.h"
#include "platform/SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

// A run holds a lock on this file in its folder while it lives: a folder whose lock can be taken
// belongs to a run that has ended.
const char kOwnerFile[] = ".owner";

struct Holder {
    QMutex mutex;
    QString path;
    QString error;
    int ownerFd = -1;
    ~Holder() { removeLocked(); }
    void removeLocked()
    {
        if (!path.isEmpty())
            removeFolderTree(path);
        path.clear();
        if (ownerFd >= 0)
            ::close(ownerFd);
        ownerFd = -1;
    }
};

Holder& holder()
{
    static Holder h;
    return h;
}

/// The time the machine started (seconds since the epoch), 0 when unknown.
qint64 bootTime()
{
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    while (!stat.atEnd()) {
        const QByteArray line = stat.readLine();
        if (line.startsWith("btime "))
            return line.mid(6).trimmed().toLongLong();
    }
    return 0;
}

} // namespace

QString privateTempFolder()
{
    Holder& h = holder();
    QMutexLocker lock(&h.mutex);
    if (!h.path.isEmpty() && QDir(h.path).exists())
        return h.path;
    if (h.ownerFd >= 0)
        ::close(h.ownerFd);
    h.ownerFd = -1;
    QByteArray templ = QFile::encodeName(QDir::tempPath() + QStringLiteral("/quenda-XXXXXX"));
    if (!::mkdtemp(templ.data())) { // mkdtemp makes the folder with mode 0700
        h.error = QString::fromLocal8Bit(std::strerror(errno));
        h.path.clear();
        return {};
    }
    // The lock file comes into place already locked (made under a passing name, locked, renamed):
    // another copy's start never finds it unlocked while this run lives, however slow the machine.
    // Without it the folder stays until the machine starts again, as one being made does.
    const QByteArray owner = templ + '/' + kOwnerFile;
    QByteArray passing = owner + "~XXXXXX";
    h.ownerFd = ::mkostemp(passing.data(), O_CLOEXEC);
    if (h.ownerFd >= 0
        && (::flock(h.ownerFd, LOCK_EX | LOCK_NB) != 0 || ::rename(passing.constData(), owner.constData()) != 0)) {
        ::unlink(passing.constData());
        ::close(h.ownerFd);
        h.ownerFd = -1;
    }
    h.path = QFile::decodeName(templ) + u'/';
    h.error.clear();
    return h.path;
}

QString privateTempFolderError()
{
    Holder& h = holder();
    QMutexLocker lock(&h.mutex);
    return h.error;
}

void removePrivateTempFolder()
{
    Holder& h = holder();
    QMutexLocker lock(&h.mutex);
    h.removeLocked();
}

int removeStaleTempFolders()
{
    QString own;
    {
        Holder& h = holder();
        QMutexLocker lock(&h.mutex);
        own = QDir(h.path).absolutePath();
    }
    static const QRegularExpression name(QStringLiteral("^quenda-[A-Za-z0-9]{6}$"));
    const QDir temp(QDir::tempPath());
    qint64 booted = -1;
    int removed = 0;
    for (const QString& entry : temp.entryList({QStringLiteral("quenda-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!name.match(entry).hasMatch())
            continue;
        const QString folder = temp.absoluteFilePath(entry);
        if (folder == own)
            continue;
        const QByteArray native = QFile::encodeName(folder);
        struct stat st {};
        // Only our own folders (the system's temporary folder is everybody's), never a link.
        if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
            continue;
        bool ended = false;
        const int fd = ::open((native + '/' + kOwnerFile).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0) {
            // A run's lock file is locked from the moment it has its name: one that can be locked
            // belongs to a run that has ended, whatever its age.
            ended = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            ::close(fd);
        } else {
            // A folder without its lock file (an older build's, or one being made right now): only
            // one from before the machine last started surely has no run.
            if (booted < 0)
                booted = bootTime();
            ended = booted > 0 && st.st_mtime < booted;
        }
        if (ended && removeFolderTree(folder))
            ++removed;
    }
    return removed;
}

} // namespace Platform
