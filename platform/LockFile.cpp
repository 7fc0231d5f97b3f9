#include "platform/LockFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QSysInfo>
#include <QThread>

#include <optional>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/vfs.h>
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

/// How long a file that names no program may be its maker's, still being filled in.
constexpr qint64 kFillingMs = 1000;

enum class Verdict { Live, Stale, Young };

/// How long ago the file `st` describes was last written, in milliseconds.
qint64 ageMs(const struct stat& st)
{
    const QDateTime written = QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
    return qAbs(written.msecsTo(QDateTime::currentDateTime()));
}

/// Whether the lock recorded in `bytes` (a file nobody holds, written `age` milliseconds ago) is
/// left behind: its program is gone (or, for a lock of this machine from an earlier boot, no
/// program at all), it names no program (empty or garbled: its maker died before filling it in;
/// Young while it may still be filling it), it names another machine and those count as stale, or
/// it is older than `staleMs`.
Verdict looksStale(const QByteArray& bytes, qint64 age, int staleMs, bool otherMachinesStale)
{
    const QList<QByteArray> lines = bytes.split('\n');
    bool ok = false;
    const qint64 pid = lines.at(0).toLongLong(&ok);
    if (lines.size() < 3 || !ok || pid <= 0)
        return age > kFillingMs ? Verdict::Stale : Verdict::Young;
    const QString app = QString::fromUtf8(lines.at(1));
    const QString host = QString::fromUtf8(lines.at(2));
    const bool sameMachine = lines.size() >= 5 && !lines.at(3).isEmpty()
                                 ? lines.at(3) == QSysInfo::machineUniqueId()
                                 : host.isEmpty() || host == QSysInfo::machineHostName();
    if (sameMachine) {
        if (lines.size() >= 5 && !lines.at(4).isEmpty() && lines.at(4) != QSysInfo::bootUniqueId())
            return Verdict::Stale;
        if (::kill(pid_t(pid), 0) == -1 && errno == ESRCH)
            return Verdict::Stale;
        const QString running = processName(pid);
        if (!running.isEmpty() && running != QFileInfo(app).fileName())
            return Verdict::Stale; // the number belongs to another program now
    } else if (otherMachinesStale) {
        return Verdict::Stale;
    }
    if (staleMs > 0 && age > staleMs)
        return Verdict::Stale;
    return Verdict::Live;
}

/// True when `a` and `b` describe the same file.
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

/// True when this user sees every process of the machine in /proc with its user ids: not while
/// /proc hides other users' processes (hidepid).
bool seesEveryProcess()
{
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    bool found = false;
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5 || fields.at(4) != "/proc")
            continue;
        found = true;
        for (const QByteArray& option : fields.constLast().split(','))
            if (option.startsWith("hidepid=") && option != "hidepid=0" && option != "hidepid=off")
                return false;
    }
    return found;
}

/// Whether the machine user `uid` runs any process on this machine (by any of its user ids); empty
/// when that cannot be told.
std::optional<bool> runsAProcess(uid_t uid)
{
    if (!seesEveryProcess())
        return std::nullopt;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return std::nullopt;
    std::optional<bool> runs = false;
    while (const dirent* e = ::readdir(proc)) {
        bool number = false;
        QByteArray(e->d_name).toLongLong(&number);
        if (!number)
            continue;
        const QString folder = QStringLiteral("/proc/") + QString::fromLatin1(e->d_name);
        QFile status(folder + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly)) {
            if (!QFileInfo::exists(folder))
                continue; // ended meanwhile
            runs.reset(); // hidden from this user
            break;
        }
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("Uid:"))
                continue;
            for (const QByteArray& id : line.mid(4).simplified().split(' '))
                if (id.toLongLong() == qint64(uid))
                    runs = true;
        }
        if (runs.value_or(false))
            break;
    }
    ::closedir(proc);
    return runs;
}

/// True when the folder held at `folder` lies on a file system that only this machine writes: a
/// lock in a folder shared over the network may be another machine's, whose processes are out of
/// sight.
bool onLocalDisk(int folder)
{
    struct statfs fs {};
    if (::fstatfs(folder, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE (sshfs and the like)
    case 0x00C36400UL: // Ceph
    case 0x5346414FUL: // AFS
    case 0x01021997UL: // 9P
    case 0x73757245UL: // Coda
    case 0x7461636FUL: // OCFS2
    case 0x01161970UL: // GFS2
        return false;
    default:
        return true;
    }
}

/// The login name of the machine user `uid`; empty when she has no account.
QString loginName(uid_t uid)
{
    const passwd* pw = ::getpwuid(uid);
    return pw && pw->pw_name ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

} // namespace

LockFile::LockFile(QString path) : m_path(std::move(path)) {}

LockFile::~LockFile()
{
    unlock();
}

bool LockFile::holdFolder()
{
    if (m_folder >= 0)
        return true;
    // The folder as the shared-folder layer reaches it (another user's link on the way is never
    // followed); the lock's own name is acted on relative to it, never followed.
    const QFileInfo info(m_path);
    const QString folder = info.absolutePath();
    m_leaf = QFile::encodeName(info.fileName());
    QString problem;
    m_folder = openTrustedFolder(folder, &problem);
    if (m_folder >= 0)
        return true;
    if (pathTrust(folder, false) == PathTrust::OthersLink)
        m_obstacle = PathTrust::OthersLink;
    else
        m_error = problem;
    return false;
}

void LockFile::releaseFolder()
{
    if (m_folder >= 0)
        ::close(m_folder);
    m_folder = -1;
}

LockFile::Attempt LockFile::tryOnce()
{
    // Made afresh and only when nothing stands at the name: no link is followed, nothing waited on.
    const int fd = ::openat(m_folder, m_leaf.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return Attempt::Held;
        m_error = systemError(errno);
        return Attempt::Failed;
    }
    // The lock on the open file tells a program that looks for stale locks that its holder lives.
    ::flock(fd, LOCK_EX | LOCK_NB);
    // Every other user who meets the lock must judge it, whatever this user's umask: it holds only
    // the number of this program's process and the names of the machine.
    ::fchmod(fd, 0644);
    if (!writeAll(fd, contents())) {
        m_error = systemError(errno ? errno : ENOSPC);
        struct stat made {}, named {};
        if (::fstat(fd, &made) == 0 && ::fstatat(m_folder, m_leaf.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && sameFile(made, named))
            ::unlinkat(m_folder, m_leaf.constData(), 0);
        ::close(fd);
        return Attempt::Failed;
    }
    m_fd = fd;
    return Attempt::Locked;
}

bool LockFile::removeLeftBehind(const struct stat& st)
{
    if (::unlinkat(m_folder, m_leaf.constData(), 0) == 0 || errno == ENOENT)
        return true;
    // A folder that lets only her remove it (a sticky one): left behind, and said so.
    m_holder = {true, loginName(st.st_uid), true};
    return false;
}

LockFile::Stale LockFile::removeNoLockFile(const struct stat& st)
{
    // A link in the lock's place is never followed nor removed: whoever made it, it holds the lock.
    if (S_ISLNK(st.st_mode)) {
        m_obstacle = st.st_uid == ::geteuid() ? PathTrust::Unusable : PathTrust::OthersLink;
        return Stale::Obstacle;
    }
    // A pipe, a device or an empty folder this user made is hers to clear away (no program of ours
    // makes one there); another user's, or a folder that holds something, stays for whoever looks
    // after the computer.
    if (st.st_uid == ::geteuid()) {
        struct stat again {};
        if (::fstatat(m_folder, m_leaf.constData(), &again, AT_SYMLINK_NOFOLLOW) != 0)
            return Stale::Removed; // gone meanwhile: try again at once
        if (sameFile(st, again)
            && ::unlinkat(m_folder, m_leaf.constData(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) == 0)
            return Stale::Removed;
    }
    m_obstacle = PathTrust::NotPlainFile;
    return Stale::Obstacle;
}

LockFile::Stale LockFile::removeIfStale()
{
    m_holder = {};
    const char* leaf = m_leaf.constData();
    // What stands at the name is looked at before it is opened: only a plain file is a lock, and a
    // pipe or a device is never opened at all (a pipe's open would wait for a writer).
    struct stat named {};
    if (::fstatat(m_folder, leaf, &named, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return Stale::Removed; // gone meanwhile: try again at once
        m_error = systemError(errno);
        return Stale::Failed;
    }
    if (!S_ISREG(named.st_mode))
        return removeNoLockFile(named);
    const int fd = ::openat(m_folder, leaf, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ELOOP)
            return Stale::Removed; // gone, or swapped for a link, meanwhile: judged afresh
        if (errno != EACCES)
            return Stale::Held;
        // Another user's lock that we may not read (made under a strict umask by an older copy):
        // left behind only when we can tell that its maker runs no process on this machine at all,
        // since every holder is a running process of the user who made the file. Else it counts
        // as held, by her.
        if (named.st_uid == ::geteuid())
            return Stale::Held;
        m_holder = {true, loginName(named.st_uid), false};
        if (!onLocalDisk(m_folder) || runsAProcess(named.st_uid).value_or(true))
            return Stale::Held;
        struct stat again {};
        if (::fstatat(m_folder, leaf, &again, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(again, named))
            return Stale::Removed; // replaced meanwhile: judged afresh
        return removeLeftBehind(named) ? Stale::Removed : Stale::Held;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return Stale::Removed; // swapped meanwhile: judged afresh
    }
    if (opened.st_uid != ::geteuid())
        m_holder = {true, loginName(opened.st_uid), false};
    Stale result = Stale::Held;
    // A holder that lives keeps its file locked; only a file nobody holds may go.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        QByteArray bytes;
        char buffer[512];
        ssize_t n = 0;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && bytes.size() < 4096)
            bytes.append(buffer, int(n));
        struct stat now {};
        // Still the file we read: another program may have removed it and made a new one since.
        const bool same = ::fstat(fd, &opened) == 0 && ::fstatat(m_folder, leaf, &now, AT_SYMLINK_NOFOLLOW) == 0
                          && sameFile(opened, now);
        if (same) {
            switch (looksStale(bytes, ageMs(opened), m_staleMs, m_otherMachinesStale)) {
            case Verdict::Live:
                break;
            case Verdict::Young:
                result = Stale::Young;
                break;
            case Verdict::Stale:
                if (::unlinkat(m_folder, leaf, 0) == 0 || errno == ENOENT) {
                    result = Stale::Removed;
                } else if ((errno == EPERM || errno == EACCES) && opened.st_uid != ::geteuid()) {
                    // Another user's lock in a folder that lets only her remove it.
                    m_holder = {true, loginName(opened.st_uid), true};
                    result = Stale::Held;
                } else {
                    m_error = systemError(errno);
                    result = Stale::Failed;
                }
                break;
            }
        }
    }
    ::close(fd);
    return result;
}

bool LockFile::pause(qint64 ms)
{
    if (m_pause)
        return m_pause(int(ms));
    QThread::msleep(ulong(ms));
    return true;
}

bool LockFile::tryLock(int timeoutMs)
{
    if (isLocked())
        return true;
    m_error.clear();
    m_holder = {};
    m_obstacle = PathTrust::Usable;
    if (!holdFolder())
        return false;
    const auto fail = [this] {
        releaseFolder();
        return false;
    };
    QDeadlineTimer deadline(qMax(timeoutMs, 0));
    // A file being filled in is waited for a little longer than it may take, whatever the time-out.
    QDeadlineTimer filling(2 * kFillingMs);
    int sleepMs = 100;
    for (;;) {
        switch (tryOnce()) {
        case Attempt::Locked:
            return true;
        case Attempt::Failed:
            return fail();
        case Attempt::Held:
            switch (removeIfStale()) {
            case Stale::Removed:
                continue;
            case Stale::Failed:
            case Stale::Obstacle:
                return fail(); // waiting would not clear it
            case Stale::Young:
                if (!filling.hasExpired()) {
                    if (!pause(50))
                        return fail();
                    continue;
                }
                break;
            case Stale::Held:
                // A lock left behind that only its maker may remove stays however long we wait.
                if (m_holder.leftBehind)
                    return fail();
                break;
            }
            break;
        }
        const qint64 left = deadline.remainingTime();
        if (left == 0 || !pause(qMin<qint64>(sleepMs, left)))
            return fail();
        sleepMs = qMin(sleepMs * 2, 5000);
    }
}

void LockFile::unlock()
{
    if (m_fd < 0) {
        releaseFolder();
        return;
    }
    // Removed while still held, so that nobody takes the file for a stale one in between; and only
    // while the name is still this lock's own file (it is never another's to remove).
    struct stat held {}, named {};
    if (::fstat(m_fd, &held) == 0 && ::fstatat(m_folder, m_leaf.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && sameFile(held, named))
        ::unlinkat(m_folder, m_leaf.constData(), 0);
    ::close(m_fd);
    m_fd = -1;
    releaseFolder();
}

int forEachNoteOfAnEndedRun(const QString& folder, const std::function<bool(const QString& note)>& act,
                            const QString& pattern, const std::function<bool(const QString& note)>& mayLock)
{
    QList<QByteArray> names;
    if (!listFolder(folder, &names))
        return 0; // no folder, or none to reach safely: no note of ours
    // Matched as a folder's name filter matches (any case), in the order of their names.
    const QRegularExpression matches(QRegularExpression::wildcardToRegularExpression(pattern),
                                     QRegularExpression::CaseInsensitiveOption);
    QStringList notes;
    for (const QByteArray& name : names) {
        const QString text = QFile::decodeName(name);
        if (matches.match(text).hasMatch())
            notes.append(text);
    }
    notes.sort(Qt::CaseInsensitive);
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    int dealt = 0;
    for (const QString& name : std::as_const(notes)) {
        const QString note = base + name;
        if (!isPlainFile(note))
            continue; // no note: a link of another user, a pipe, a folder
        if (mayLock && !mayLock(note))
            continue;
        LockFile lock(note + QStringLiteral(".lock"));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue; // its run is still working
        if (act(note))
            ++dealt;
    }
    return dealt;
}

} // namespace Platform
