#include "platform/SharedFolder.h"
#include "platform/SharedFolder_p.h"

#include "platform/SafeSave.h"

#include <QFile>
#include <QMutex>
#include <QStringList>

#include <cerrno>
#include <functional>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

struct Shared {
    QString path; // the real folder, without a trailing slash
    dev_t dev = 0;
    ino_t ino = 0;
    uid_t owner = 0;
};

QMutex& sharedMutex()
{
    static QMutex m;
    return m;
}

std::vector<Shared>& shared()
{
    static std::vector<Shared> s;
    return s;
}

std::function<void(const QByteArray&)>& stepFunction()
{
    static std::function<void(const QByteArray&)> f;
    return f;
}

/// The test seam between looking at a part and opening it.
void stepAt(const QByteArray& part)
{
    if (const auto& f = stepFunction())
        f(part);
}

QString othersLinkWords(const QString& name)
{
    return QStringLiteral("%1 is a link another user of this computer made").arg(name);
}

QString notPlainWords(const QString& name)
{
    return QStringLiteral("%1 is not a plain file").arg(name);
}

QString realFolder(const QString& folder)
{
    QByteArray native = QFile::encodeName(folder);
    while (native.size() > 1 && native.endsWith('/'))
        native.chop(1);
    char* real = ::realpath(native.constData(), nullptr);
    if (!real)
        return QFile::decodeName(native);
    const QString r = QFile::decodeName(real);
    ::free(real);
    return r;
}

/// The shared folder whose real folder is this one (by device and inode), if any.
bool sharedByIdentity(dev_t dev, ino_t ino, uid_t* owner)
{
    QMutexLocker lock(&sharedMutex());
    for (const Shared& s : shared()) {
        if (s.dev == dev && s.ino == ino) {
            *owner = s.owner;
            return true;
        }
    }
    return false;
}

QString leafName(const QString& path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    const int slash = p.lastIndexOf(u'/');
    return slash < 0 ? p : p.mid(slash + 1);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

/// Opens the real folder `name` in the folder open at `dir`, never through a link. A folder one may
/// pass through but not list (0711, as many home folders are) is held for the walk alone (O_PATH),
/// which is all a walk and the openat, renameat and unlinkat after it need.
int openFolderAt(int dir, const char* name, int noFollow = O_NOFOLLOW)
{
    int fd = ::openat(dir, name, O_RDONLY | O_DIRECTORY | noFollow | O_CLOEXEC);
    if (fd >= 0 || errno != EACCES)
        return fd;
    fd = ::openat(dir, name, O_PATH | O_DIRECTORY | noFollow | O_CLOEXEC);
    if (fd < 0 && errno == ENOTDIR) {
        // O_PATH with O_NOFOLLOW does not refuse a link as such: tell it apart as the plain open does.
        struct stat st {};
        if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            errno = ELOOP;
    }
    return fd;
}

/// Walks `path` from the root one part at a time, relative to the folder reached so far, following
/// a link outside the shared folders always and inside one only when trusted. Returns the open
/// folder holding the last part (and that part's name in `leaf`), or -1 with `problem` set.
/// `leafIsFolder`: the last part is walked too and the folder itself returned (leaf empty).
/// `ruleShared` and `ruleOwner` (where given) tell the rule the walk ended under: whether it was in
/// a shared folder, and that folder's owner.
int walk(const QString& path, bool leafIsFolder, QByteArray* leaf, QString* problem, bool* missing,
         PathTrust* kind = nullptr, bool* ruleShared = nullptr, uid_t* ruleOwner = nullptr)
{
    const QByteArray native = QFile::encodeName(path);
    // Parts still to walk, last part at the back.
    std::vector<QByteArray> todo;
    auto pushParts = [&todo](const QByteArray& text) {
        const QList<QByteArray> parts = text.split('/');
        for (auto it = parts.crbegin(); it != parts.crend(); ++it)
            if (!it->isEmpty() && *it != ".")
                todo.push_back(*it);
    };
    pushParts(native);
    const bool absolute = native.startsWith('/');
    int dir = openFolderAt(AT_FDCWD, absolute ? "/" : ".", 0);
    if (dir < 0) {
        if (problem)
            *problem = systemError(errno);
        return -1;
    }
    // The owner of the shared folder the walk is in, once it has entered one.
    bool inShared = false;
    uid_t sharedOwner = 0;
    auto noteFolder = [&](int fd) {
        struct stat st {};
        uid_t owner = 0;
        if (!inShared && ::fstat(fd, &st) == 0 && sharedByIdentity(st.st_dev, st.st_ino, &owner)) {
            inShared = true;
            sharedOwner = owner;
        }
    };
    noteFolder(dir);
    int links = 0;
    auto fail = [&](const QString& text, bool isMissing = false, PathTrust why = PathTrust::Unusable) {
        ::close(dir);
        if (problem)
            *problem = text;
        if (missing)
            *missing = isMissing;
        if (kind)
            *kind = isMissing ? PathTrust::Usable : why;
        errno = isMissing ? ENOENT : EPERM;
        return -1;
    };
    while (!todo.empty()) {
        const QByteArray part = todo.back();
        const bool last = todo.size() == 1;
        if (last && !leafIsFolder) {
            *leaf = part;
            // The leaf itself: a trusted link is walked like a folder part (its target replaces
            // it); anything else is left to the caller's openat with O_NOFOLLOW.
            struct stat st {};
            if (::fstatat(dir, part.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))
                return dir;
        }
        todo.pop_back();
        struct stat st {};
        if (::fstatat(dir, part.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            const int e = errno;
            return fail(e == ENOENT ? QStringLiteral("%1 is missing").arg(QFile::decodeName(part)) : systemError(e),
                        e == ENOENT);
        }
        if (S_ISLNK(st.st_mode)) {
            if (inShared && !isTrustedLinkOwner(st.st_uid, sharedOwner))
                return fail(othersLinkWords(QFile::decodeName(part)), false, PathTrust::OthersLink);
            // A folder everyone may write (/tmp, a shared USB folder) is kept as the kernel's
            // protected_symlinks keeps it, also where that is switched off: a link there is followed
            // only when it is the running user's or the folder owner's.
            struct stat here {};
            if (!inShared && ::fstat(dir, &here) == 0 && (here.st_mode & S_IWOTH)
                && !isTrustedLinkOwner(st.st_uid, here.st_uid))
                return fail(othersLinkWords(QFile::decodeName(part)), false, PathTrust::OthersLink);
            if (++links > 40)
                return fail(systemError(ELOOP));
            char target[4096];
            const ssize_t n = ::readlinkat(dir, part.constData(), target, sizeof target - 1);
            if (n <= 0)
                return fail(systemError(n < 0 ? errno : ENOENT));
            const QByteArray t(target, int(n));
            if (t.startsWith('/')) {
                const int root = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (root < 0)
                    return fail(systemError(errno));
                ::close(dir);
                dir = root;
                // Leaving by an absolute link: the walk is in a shared folder again only when it
                // reaches one, or stays in the one it was in (a trusted link of hers to another disk
                // keeps the rule of the folder it stands in).
            }
            pushParts(t);
            continue;
        }
        if (part == "..") {
            const int up = openFolderAt(dir, "..", 0);
            if (up < 0)
                return fail(systemError(errno));
            ::close(dir);
            dir = up;
            continue;
        }
        stepAt(part);
        const int next = openFolderAt(dir, part.constData());
        if (next < 0) {
            const int e = errno;
            // Swapped for a link since fstatat (whoever made it), or no folder at all.
            if (e == ELOOP)
                return fail(QStringLiteral("%1 was replaced by a link").arg(QFile::decodeName(part)), false,
                            inShared ? PathTrust::OthersLink : PathTrust::Unusable);
            if (e == ENOTDIR)
                return fail(QStringLiteral("%1 is not a folder").arg(QFile::decodeName(part)), false,
                            PathTrust::NotPlainFile);
            return fail(systemError(e), e == ENOENT);
        }
        ::close(dir);
        dir = next;
        noteFolder(dir);
    }
    if (leaf)
        leaf->clear();
    if (ruleShared)
        *ruleShared = inShared;
    if (ruleOwner)
        *ruleOwner = sharedOwner;
    return dir;
}

} // namespace

void addSharedFolder(const QString& folder)
{
    const QString real = realFolder(folder);
    struct stat st {};
    if (::stat(QFile::encodeName(real).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    QMutexLocker lock(&sharedMutex());
    for (Shared& s : shared()) {
        if (s.dev == st.st_dev && s.ino == st.st_ino) {
            s.owner = st.st_uid;
            s.path = real;
            return;
        }
    }
    shared().push_back({real, st.st_dev, st.st_ino, st.st_uid});
}

void clearSharedFolders()
{
    QMutexLocker lock(&sharedMutex());
    shared().clear();
}

bool isTrustedLinkOwner(uid_t owner, uid_t folderOwner)
{
    return owner == ::geteuid() || owner == folderOwner;
}

bool sharedFolderOwnerOf(const QString& path, uid_t* owner)
{
    // The path's folder as the system sees it; for a path that does not exist yet, its nearest
    // existing folder.
    QString probe = path;
    QString real;
    for (int i = 0; i < 64 && !probe.isEmpty(); ++i) {
        QByteArray native = QFile::encodeName(probe);
        if (char* r = ::realpath(native.constData(), nullptr)) {
            real = QFile::decodeName(r);
            ::free(r);
            break;
        }
        const int slash = probe.lastIndexOf(u'/', probe.endsWith(u'/') ? -2 : -1);
        if (slash <= 0)
            break;
        probe = probe.left(slash);
    }
    if (real.isEmpty())
        return false;
    QMutexLocker lock(&sharedMutex());
    for (const Shared& s : shared()) {
        if (real == s.path || real.startsWith(s.path + u'/')) {
            if (owner)
                *owner = s.owner;
            return true;
        }
    }
    return false;
}

PathTrust pathTrust(const QString& path, bool wantPlainFile, QString* problem)
{
    QString why;
    bool missing = false;
    PathTrust kind = PathTrust::Usable;
    QByteArray leaf;
    const int dir = walk(path, false, &leaf, &why, &missing, &kind);
    if (dir < 0) {
        if (problem)
            *problem = missing ? QString() : why;
        return missing ? PathTrust::Usable : kind;
    }
    struct stat st {};
    const int r = ::fstatat(dir, leaf.constData(), &st, AT_SYMLINK_NOFOLLOW);
    ::close(dir);
    if (r != 0)
        return PathTrust::Usable;
    // (A link left at the leaf by the walk was swapped in since: nobody's to follow.)
    if (S_ISLNK(st.st_mode) || (wantPlainFile && !S_ISREG(st.st_mode))) {
        if (problem)
            *problem = S_ISLNK(st.st_mode) ? othersLinkWords(leafName(path)) : notPlainWords(leafName(path));
        return S_ISLNK(st.st_mode) ? PathTrust::OthersLink : PathTrust::NotPlainFile;
    }
    return PathTrust::Usable;
}

QString untrustedPathProblem(const QString& path, bool wantPlainFile)
{
    QString problem;
    pathTrust(path, wantPlainFile, &problem);
    return problem;
}

QString leftAloneReason(PathTrust trust)
{
    switch (trust) {
    case PathTrust::Usable:
        return QString();
    case PathTrust::OthersLink:
        return QStringLiteral("it is a link another user of this computer made");
    case PathTrust::NotPlainFile:
        return QStringLiteral("it is not a plain file (a pipe, a device or a folder stands at its name)");
    case PathTrust::Unusable:
        break;
    }
    return QStringLiteral("it could not be opened safely");
}

int openTrustedParent(const QString& path, QByteArray* leaf, QString* problem)
{
    QByteArray name;
    const int dir = walk(path, false, &name, problem, nullptr);
    if (dir >= 0 && name.isEmpty()) {
        ::close(dir);
        if (problem)
            *problem = QStringLiteral("%1 names no file").arg(path);
        errno = EISDIR;
        return -1;
    }
    if (leaf)
        *leaf = name;
    return dir;
}

int openPlainFile(const QString& path, int flags, QString* problem, mode_t mode)
{
    QByteArray leaf;
    bool missing = false;
    const int dir = walk(path, false, &leaf, problem, &missing);
    if (dir < 0)
        return -1;
    // What stands there is looked at before it is opened: a device is never opened at all (an
    // open alone may act on it), a pipe never waited on.
    struct stat before {};
    if (::fstatat(dir, leaf.constData(), &before, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(before.st_mode)) {
        ::close(dir);
        if (problem)
            *problem = S_ISLNK(before.st_mode) ? othersLinkWords(leafName(path)) : notPlainWords(leafName(path));
        errno = S_ISLNK(before.st_mode) ? ELOOP : EINVAL;
        return -1;
    }
    stepAt(leaf);
    const int fd =
        ::openat(dir, leaf.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    const int e = errno;
    ::close(dir);
    if (fd < 0) {
        if (problem)
            *problem = e == ELOOP ? othersLinkWords(leafName(path))
                       : e == ENXIO || e == EISDIR ? notPlainWords(leafName(path))
                                                    : systemError(e);
        errno = e;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (problem)
            *problem = notPlainWords(leafName(path));
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool openPlainFile(QFile& file, const QString& path, QIODevice::OpenMode mode, QString* problem)
{
    int flags = O_RDONLY;
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags = O_RDWR;
    else if (mode & QIODevice::WriteOnly)
        flags = O_WRONLY;
    const int fd = openPlainFile(path, flags, problem);
    if (fd < 0)
        return false;
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (problem)
            *problem = file.errorString();
        return false;
    }
    return true;
}

int openTrustedFolder(const QString& path, QString* problem)
{
    return walk(path, true, nullptr, problem, nullptr);
}

bool renameWithin(const QString& path, const QString& newName, QString* problem)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    const int slash = p.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : p.left(slash);
    const QByteArray from = QFile::encodeName(leafName(p));
    const QByteArray to = QFile::encodeName(newName);
    if (newName.isEmpty() || newName.contains(u'/') || from.isEmpty()) {
        if (problem)
            *problem = systemError(EINVAL);
        return false;
    }
    const int dir = openTrustedFolder(folder, problem);
    if (dir < 0)
        return false;
    int r = ::renameat2(dir, from.constData(), dir, to.constData(), RENAME_NOREPLACE);
    if (r != 0 && errno == EINVAL) {
        // A file system without the no-replace rename: looked at first.
        struct stat st {};
        if (::fstatat(dir, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            errno = EEXIST;
        else
            r = ::renameat(dir, from.constData(), dir, to.constData());
    }
    const int e = errno;
    ::close(dir);
    if (r != 0 && problem)
        *problem = systemError(e);
    return r == 0;
}

bool readPlainFile(const QString& path, QByteArray* bytes, QString* problem, bool* missing)
{
    if (missing)
        *missing = false;
    QString why;
    const int fd = openPlainFile(path, O_RDONLY, &why);
    if (fd < 0) {
        if (missing)
            *missing = errno == ENOENT;
        if (problem)
            *problem = why;
        return false;
    }
    QByteArray out;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (problem)
                *problem = systemError(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        out.append(buffer, int(n));
    }
    ::close(fd);
    *bytes = out;
    return true;
}

namespace SharedFolderDetail {
void setStepFunction(std::function<void(const QByteArray& part)> f)
{
    stepFunction() = std::move(f);
}
} // namespace SharedFolderDetail

QList<QByteArray> namesInFolder(int fd, bool* ok)
{
    QList<QByteArray> names;
    if (ok)
        *ok = false;
    // A folder held with O_PATH (one may pass through it but not list it) is opened again for
    // reading: refused as the system refuses it, never taken for an empty folder.
    int listing = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!d) {
        if (listing >= 0)
            ::close(listing);
        return names;
    }
    ::rewinddir(d); // a duplicate shares its offset with the folder held open, which may have been read
    while (const dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.append(QByteArray(e->d_name));
    ::closedir(d);
    if (ok)
        *ok = true;
    return names;
}

bool removeBelowFolder(int fd)
{
    bool ok = true;
    const QList<QByteArray> names = namesInFolder(fd, &ok);
    for (const QByteArray& name : names) {
        struct stat st {};
        if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            const int sub = openFolderAt(fd, name.constData());
            const bool emptied = sub >= 0 && removeBelowFolder(sub);
            if (sub >= 0)
                ::close(sub);
            ok = emptied && ::unlinkat(fd, name.constData(), AT_REMOVEDIR) == 0 && ok;
        } else {
            ok = ::unlinkat(fd, name.constData(), 0) == 0 && ok;
        }
    }
    return ok;
}

namespace {

/// The folder part of `path` and its last name.
void splitPath(const QString& path, QString* folder, QByteArray* leaf)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    const int slash = p.lastIndexOf(u'/');
    *folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : p.left(slash);
    *leaf = QFile::encodeName(slash < 0 ? p : p.mid(slash + 1));
}

/// The folder that holds `path`, held, and the last name of `path`: unlike openTrustedParent, a link
/// at the name itself is not followed (the step acts on the name). `missing`: the folder is not there.
int holdFolderOf(const QString& path, QByteArray* leaf, QString* problem, bool* missing = nullptr)
{
    QString folder;
    splitPath(path, &folder, leaf);
    if (leaf->isEmpty() || *leaf == "." || *leaf == "..") {
        if (problem)
            *problem = systemError(EINVAL);
        errno = EINVAL;
        return -1;
    }
    return walk(folder, true, nullptr, problem, missing);
}

bool failWith(QString* problem, const QString& text)
{
    if (problem)
        *problem = text;
    return false;
}

} // namespace

bool removeFile(const QString& path, QString* problem)
{
    QByteArray leaf;
    QString why;
    bool missing = false;
    const int dir = holdFolderOf(path, &leaf, &why, &missing);
    if (dir < 0) {
        if (missing)
            return true; // no folder, so nothing at the name either
        return failWith(problem, why.isEmpty() ? systemError(EINVAL) : why);
    }
    stepAt(leaf);
    const int r = ::unlinkat(dir, leaf.constData(), 0);
    const int e = errno;
    ::close(dir);
    if (r == 0 || e == ENOENT)
        return true;
    return failWith(problem, e == EISDIR || e == EPERM ? notPlainWords(QFile::decodeName(leaf)) + QStringLiteral(" (") + systemError(e) + u')'
                                                       : systemError(e));
}

bool renameFile(const QString& from, const QString& to, QString* problem, bool replace)
{
    QByteArray fromLeaf;
    QByteArray toLeaf;
    const int fromDir = holdFolderOf(from, &fromLeaf, problem);
    if (fromDir < 0)
        return false;
    const int toDir = holdFolderOf(to, &toLeaf, problem);
    if (toDir < 0) {
        ::close(fromDir);
        return false;
    }
    auto done = [&](bool ok, const QString& text = QString()) {
        ::close(fromDir);
        ::close(toDir);
        if (!ok && problem)
            *problem = text;
        return ok;
    };
    struct stat st {};
    if (::fstatat(fromDir, fromLeaf.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return done(false, systemError(errno));
    if (!S_ISREG(st.st_mode))
        return done(false, S_ISLNK(st.st_mode) ? othersLinkWords(QFile::decodeName(fromLeaf))
                                               : notPlainWords(QFile::decodeName(fromLeaf)));
    struct stat there {};
    const bool occupied = ::fstatat(toDir, toLeaf.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0;
    if (occupied && (!replace || !S_ISREG(there.st_mode)))
        return done(false, !replace              ? systemError(EEXIST)
                           : S_ISLNK(there.st_mode) ? othersLinkWords(QFile::decodeName(toLeaf))
                                                    : notPlainWords(QFile::decodeName(toLeaf)));
    stepAt(fromLeaf);
    int r = -1;
    if (!replace) {
        r = ::renameat2(fromDir, fromLeaf.constData(), toDir, toLeaf.constData(), RENAME_NOREPLACE);
        if (r != 0 && errno == EINVAL) {
            // A file system without the no-replace rename: linked, then the old name removed.
            r = ::linkat(fromDir, fromLeaf.constData(), toDir, toLeaf.constData(), 0);
            if (r == 0)
                ::unlinkat(fromDir, fromLeaf.constData(), 0);
        }
    } else {
        r = ::renameat(fromDir, fromLeaf.constData(), toDir, toLeaf.constData());
    }
    return r == 0 ? done(true) : done(false, systemError(errno));
}

bool copyFile(const QString& from, const QString& to, QString* problem)
{
    QByteArray bytes;
    if (!readPlainFile(from, &bytes, problem))
        return false;
    QString why;
    if (!writeFileAtomically(to, bytes, &why))
        return failWith(problem, why);
    return true;
}

bool setFileMode(const QString& path, mode_t mode, QString* problem)
{
    // Opened only to be held: a file one may not read has its mode set too.
    QByteArray leaf;
    const int dir = holdFolderOf(path, &leaf, problem);
    if (dir < 0)
        return false;
    const int fd = ::openat(dir, leaf.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    const int e = errno;
    ::close(dir);
    if (fd < 0)
        return failWith(problem, systemError(e));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failWith(problem, S_ISLNK(st.st_mode) ? othersLinkWords(QFile::decodeName(leaf))
                                                     : notPlainWords(QFile::decodeName(leaf)));
    }
    // fchmod refuses a descriptor held with O_PATH; its name in /proc/self/fd names this very file.
    const QByteArray held = "/proc/self/fd/" + QByteArray::number(fd);
    const int r = ::chmod(held.constData(), mode);
    const int ce = errno;
    ::close(fd);
    return r == 0 || failWith(problem, systemError(ce));
}

bool isPlainFile(const QString& path)
{
    QByteArray leaf;
    const int dir = walk(path, false, &leaf, nullptr, nullptr);
    if (dir < 0)
        return false;
    struct stat st {};
    const bool plain = ::fstatat(dir, leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
    ::close(dir);
    return plain;
}

bool makeFolders(const QString& path, QString* problem)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    if (p.isEmpty())
        return failWith(problem, systemError(EINVAL));
    QString why;
    bool missing = false;
    int dir = walk(p, true, nullptr, &why, &missing);
    if (dir >= 0) {
        ::close(dir);
        return true;
    }
    if (!missing)
        return failWith(problem, why);
    QString folder;
    QByteArray leaf;
    splitPath(p, &folder, &leaf);
    if (leaf.isEmpty() || leaf == "." || leaf == ".." || folder == p)
        return failWith(problem, why);
    if (!makeFolders(folder, problem))
        return false;
    dir = walk(folder, true, nullptr, problem, nullptr);
    if (dir < 0)
        return false;
    const int r = ::mkdirat(dir, leaf.constData(), 0777);
    const int e = errno;
    ::close(dir);
    if (r == 0 || e == EEXIST) {
        // What stands there now must be a folder reached without another user's link.
        const int made = walk(p, true, nullptr, problem, nullptr);
        if (made < 0)
            return false;
        ::close(made);
        return true;
    }
    return failWith(problem, systemError(e));
}

bool listFolder(const QString& path, QList<QByteArray>* names, QString* problem)
{
    const int dir = walk(path, true, nullptr, problem, nullptr);
    if (dir < 0)
        return false;
    bool ok = false;
    *names = namesInFolder(dir, &ok);
    ::close(dir);
    if (!ok)
        return failWith(problem, QStringLiteral("the folder %1 may be passed through but not listed").arg(leafName(path)));
    return true;
}

bool removeFolderTree(const QString& path, QString* problem)
{
    QByteArray leaf;
    const int parent = holdFolderOf(path, &leaf, problem);
    if (parent < 0)
        return errno == ENOENT;
    struct stat st {};
    if (::fstatat(parent, leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        const int e = errno;
        ::close(parent);
        return e == ENOENT || failWith(problem, systemError(e));
    }
    bool ok = true;
    if (S_ISDIR(st.st_mode)) {
        const int sub = openFolderAt(parent, leaf.constData());
        ok = sub >= 0 && removeBelowFolder(sub);
        if (sub >= 0)
            ::close(sub);
        ok = ok && ::unlinkat(parent, leaf.constData(), AT_REMOVEDIR) == 0;
    } else {
        ok = ::unlinkat(parent, leaf.constData(), 0) == 0;
    }
    const int e = errno;
    ::close(parent);
    return ok || failWith(problem, QStringLiteral("%1 could not be removed completely (%2)").arg(leafName(path), systemError(e)));
}

// --- An empty folder a step made, taken back ---

bool removeEmptyFolder(const QString& path, QString* problem)
{
    QByteArray leaf;
    const int parent = holdFolderOf(path, &leaf, problem);
    if (parent < 0)
        return errno == ENOENT;
    // AT_REMOVEDIR on a link fails (ENOTDIR): only a real, empty folder goes.
    const int r = ::unlinkat(parent, leaf.constData(), AT_REMOVEDIR);
    const int e = errno;
    ::close(parent);
    return r == 0 || e == ENOENT || failWith(problem, systemError(e));
}

// --- The rule below a held folder ---

int openTrustedFolderUnderRule(const QString& path, bool* shared, uid_t* sharedOwner, QString* problem)
{
    bool inShared = false;
    uid_t owner = 0;
    const int fd = walk(path, true, nullptr, problem, nullptr, nullptr, &inShared, &owner);
    if (shared)
        *shared = fd >= 0 && inShared;
    if (sharedOwner)
        *sharedOwner = owner;
    return fd;
}

} // namespace Platform
