#include "platform/JournaledMoves.h"
#include "platform/JournaledMoves_p.h"

#include "platform/Leftovers.h"
#include "platform/LockFile.h"
#include "platform/Registry.h"
#include "platform/SafeSave.h"
#include "platform/SafeSave_p.h"
#include "platform/SharedFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>
#include <QtEndian>

#include <algorithm>
#include <optional>
#include <set>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

using Mover = std::function<bool(const QString& from, const QString& to)>;

// What a note says about its folder: the stage is being filled (the folder untouched), moves may
// be under way (finish them), the folder is being put back (finish that), or it is whole (only the
// working files are left to remove).
const QString kStaging = QStringLiteral("staging");
const QString kMoving = QStringLiteral("moving");
const QString kBack = QStringLiteral("back");
const QString kDone = QStringLiteral("done");
// How a note that says "done" left its folder (older notes do not say): every staged file moved
// in, or the folder put back as it was.
const QString kEndedPlaced = QStringLiteral("placed");
const QString kEndedBack = QStringLiteral("back");

std::function<void(JournaledMovesDetail::Step)>& stepFunction()
{
    static std::function<void(JournaledMovesDetail::Step)> f;
    return f;
}

std::function<void(int)>& moveCountFunction()
{
    static std::function<void(int)> f;
    return f;
}

void step(JournaledMovesDetail::Step s)
{
    if (const auto& f = stepFunction())
        f(s);
}

QString notesFolder()
{
    return QFileInfo(registry().userFile()).absolutePath() + QStringLiteral("/unfinished-moves/");
}

// A note of moves into a folder lies beside that folder, with its stage and aside folders
// (".Sara.moves.<id>.json" beside "Sara"): whichever machine user's start meets the folder meets
// its note too. The user's settings folder keeps the notes of sets of files replaced together and
// those older versions wrote.
const QString kBesideMark = QStringLiteral(".moves.");
const QString kBesidePattern = QStringLiteral(".*.moves.*.json");

/// The start of the names of the notes of moves into `folder`, in the folder beside it.
QString besidePrefix(const QString& folder)
{
    return u'.' + QFileInfo(folder).fileName() + kBesideMark;
}

/// The nearest folder of `path` (itself or a parent) that exists.
QString existingFolder(QString path)
{
    QFileInfo info(path);
    while (!info.exists() && info.absolutePath() != info.absoluteFilePath())
        info.setFile(info.absolutePath());
    return info.absoluteFilePath();
}

/// What is at `path` itself (a link is not followed): its type bits (0 when nothing is there),
/// owner, group and permission bits.
struct Entry {
    mode_t type = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
};
Entry entryAt(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {mode_t(st.st_mode & S_IFMT), st.st_uid, st.st_gid, mode_t(st.st_mode & 07777)};
}

/// A machine user as the permissions of a folder judge her: this run's user, or the maker of a
/// note (her user id, and the group her note was made with, which is one of hers whether or not
/// she still has an account).
struct MachineUser {
    uid_t uid = ::geteuid();
    gid_t group = ::getegid();
    bool running() const { return uid == ::geteuid(); }
};

/// The groups `user` is in: the group her note was made with, and those her account names.
QList<gid_t> groupsOf(const MachineUser& user)
{
    QList<gid_t> groups{user.group};
    const passwd* pw = ::getpwuid(user.uid);
    if (!pw || !pw->pw_name)
        return groups;
    int count = 64;
    QList<gid_t> listed(count);
    if (::getgrouplist(pw->pw_name, pw->pw_gid, listed.data(), &count) < 0) {
        if (count <= 64)
            return groups;
        listed.resize(count);
        if (::getgrouplist(pw->pw_name, pw->pw_gid, listed.data(), &count) < 0)
            return groups;
    }
    groups += listed.mid(0, qMax(count, 0));
    return groups;
}

// A POSIX access list as the kernel keeps it in the attribute "system.posix_acl_access": a header
// (version 2, little-endian 32 bits), then entries of a 16-bit tag, 16-bit permission bits and a
// 32-bit id.
constexpr quint16 kAclUserObj = 0x01, kAclUser = 0x02, kAclGroupObj = 0x04, kAclGroup = 0x08, kAclMask = 0x10,
                  kAclOther = 0x20;
struct AccessEntry {
    quint16 tag = 0;
    quint16 perm = 0;
    quint32 id = 0;
};

/// The entries of an access list in its stored form; false when it is not one.
bool parseAccessList(const QByteArray& bytes, QList<AccessEntry>* entries)
{
    if (bytes.size() < 4 || (bytes.size() - 4) % 8 != 0 || qFromLittleEndian<quint32>(bytes.constData()) != 2)
        return false;
    for (qsizetype at = 4; at < bytes.size(); at += 8)
        entries->append({qFromLittleEndian<quint16>(bytes.constData() + at), qFromLittleEndian<quint16>(bytes.constData() + at + 2),
                         qFromLittleEndian<quint32>(bytes.constData() + at + 4)});
    return true;
}

/// The access list of the folder held open at `fd` (held to read it, or only to pass through it);
/// false where none is set (its mode bits alone then judge).
bool accessListOf(int fd, QList<AccessEntry>* entries)
{
    static const char* const kName = "system.posix_acl_access";
    QByteArray bytes(1024, '\0');
    for (int tries = 0; tries < 4; ++tries) {
        ssize_t n = ::fgetxattr(fd, kName, bytes.data(), size_t(bytes.size()));
        if (n < 0 && errno == EBADF) {
            // A folder held only to pass through it (O_PATH): its attribute by the descriptor's name.
            const QByteArray held = "/proc/self/fd/" + QByteArray::number(fd);
            n = ::getxattr(held.constData(), kName, bytes.data(), size_t(bytes.size()));
        }
        if (n >= 0) {
            bytes.truncate(n);
            return parseAccessList(bytes, entries);
        }
        if (errno != ERANGE)
            return false;
        bytes.resize(bytes.size() * 4);
    }
    return false;
}

/// True when the user `uid`, in `groups`, is granted every bit of `want` (4 read, 2 write, 1 search)
/// by the access list `acl` of a file owned by `owner` and `group`, as the system checks it: the
/// owner's entry for her, else her named entry, else any entry of one of her groups that grants it,
/// else (when none of her groups is named) the entry of every other user. A named user's and every
/// group's entry give no more than the mask.
bool accessListGrants(const QList<AccessEntry>& acl, uid_t uid, const QList<gid_t>& groups, uid_t owner, gid_t group,
                      quint16 want)
{
    quint16 mask = 07;
    for (const AccessEntry& e : acl)
        if (e.tag == kAclMask)
            mask = e.perm & 07;
    const auto grants = [want](quint16 perm) { return (perm & want) == want; };
    if (uid == owner) {
        for (const AccessEntry& e : acl)
            if (e.tag == kAclUserObj)
                return grants(e.perm);
        return false;
    }
    for (const AccessEntry& e : acl)
        if (e.tag == kAclUser && e.id == uid)
            return grants(e.perm & mask);
    bool groupNamed = false;
    for (const AccessEntry& e : acl) {
        const bool hers = (e.tag == kAclGroupObj && groups.contains(group)) || (e.tag == kAclGroup && groups.contains(gid_t(e.id)));
        if (!hers)
            continue;
        groupNamed = true;
        if (grants(e.perm & mask))
            return true;
    }
    if (groupNamed)
        return false;
    for (const AccessEntry& e : acl)
        if (e.tag == kAclOther)
            return grants(e.perm);
    return false;
}

/// Opens the real folder at `path` itself (no link at its end; the folders on the way reached by
/// trusted links only, SharedFolder.h) to look at it: for reading, or only to pass through it. -1
/// when it is no such folder.
int holdFolderItself(const QString& path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QFileInfo info(clean);
    if (info.fileName().isEmpty())
        return -1;
    const int parent = openTrustedFolder(info.absolutePath());
    if (parent < 0)
        return -1;
    const QByteArray leaf = QFile::encodeName(info.fileName());
    int fd = ::openat(parent, leaf.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = ::openat(parent, leaf.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(parent);
    return fd;
}

/// True when `user` may make and remove entries in the folder at `path` (write and search it): by
/// its access list where one is set, else by its owner, group and mode bits, for her and every
/// group she is in. For this run's user the system itself answers.
bool userMayWrite(const MachineUser& user, const QString& path)
{
    if (user.running())
        return ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
    const int fd = holdFolderItself(path);
    if (fd < 0)
        return false;
    struct stat st {};
    QList<AccessEntry> acl;
    const bool looked = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    const bool listed = looked && accessListOf(fd, &acl);
    ::close(fd);
    if (!looked)
        return false;
    if (user.uid == 0)
        return true;
    if (!listed) {
        // The mode bits are the access list of a folder that has none of its own.
        acl = {{kAclUserObj, quint16((st.st_mode >> 6) & 07), 0},
               {kAclGroupObj, quint16((st.st_mode >> 3) & 07), 0},
               {kAclOther, quint16(st.st_mode & 07), 0}};
    }
    return accessListGrants(acl, user.uid, groupsOf(user), st.st_uid, st.st_gid, 03);
}

bool writableFolder(const QString& path, const MachineUser& user = {})
{
    return userMayWrite(user, existingFolder(path));
}

/// True when `path` is the user's own real folder (not a link to one).
bool ownFolder(const QString& path, const MachineUser& user = {})
{
    const Entry e = entryAt(path);
    return e.type == S_IFDIR && e.owner == user.uid;
}

/// True when `path` is the user's own plain file (a note or a lock she made; not a link).
bool ownFile(const QString& path, const MachineUser& user = {})
{
    const Entry e = entryAt(path);
    return e.type == S_IFREG && e.owner == user.uid;
}

/// True when nothing is at `path`, or the user's own plain file.
bool absentOrOwnFile(const QString& path, const MachineUser& user = {})
{
    return entryAt(path).type == 0 || ownFile(path, user);
}

/// True when no folder between `base` and the file `relative` below it is a link (a move through it
/// would reach a file elsewhere); the file itself may be one, as a rename moves the link, not what
/// it names. What stands on the way at a name of `goingAside` (relative to `base`) is put aside
/// before anything moves in, and the folder made anew.
bool noLinkOnTheWay(const QString& base, const QString& relative, const QStringList& goingAside = {})
{
    const QStringList parts = QDir::cleanPath(relative).split(u'/', Qt::SkipEmptyParts);
    QString path = base;
    QString walked;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        path += u'/' + parts[i];
        walked += (i ? QStringLiteral("/") : QString()) + parts[i];
        if (goingAside.contains(walked))
            return true;
        const mode_t type = entryAt(path).type;
        if (type != 0 && type != S_IFDIR)
            return false;
    }
    return true;
}

/// Removes a working folder of this user's whole. Refused for an empty or relative path (an empty
/// one is the current folder), and for anything but her own real folder: a link planted in its
/// place is never followed, nor one inside it.
bool removeWorkingFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    if (path.isEmpty() || !QDir::isAbsolutePath(clean) || clean == u"/")
        return false;
    const QFileInfo info(clean);
    const int parent = openTrustedFolder(info.absolutePath());
    if (parent < 0)
        return false;
    const QByteArray name = QFile::encodeName(info.fileName());
    const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    const bool hers = fd >= 0 && ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid();
    const bool removed = hers && removeBelowFolder(fd) && ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0;
    if (fd >= 0)
        ::close(fd);
    ::close(parent);
    return removed;
}

/// Removes this user's working folder held open at `fd`, made at `path`: emptied through the held
/// descriptor, then removed under the name it bears now in the folder it was made in, found by its
/// identity. In a folder every user may write another user may have renamed it and put a link at
/// its name; she can never move it out of that folder (that takes the right to write into it).
bool removeHeldWorkingFolder(int fd, const QString& path)
{
    struct stat self {};
    if (fd < 0 || ::fstat(fd, &self) != 0 || !S_ISDIR(self.st_mode) || self.st_uid != ::geteuid())
        return false;
    if (self.st_nlink == 0)
        return true; // removed already
    removeBelowFolder(fd);
    const QFileInfo info(QDir::cleanPath(path));
    const int parent = openTrustedFolder(info.absolutePath());
    if (parent < 0)
        return false;
    QList<QByteArray> names{QFile::encodeName(info.fileName())};
    names += namesInFolder(parent);
    bool removed = false;
    for (const QByteArray& name : names) {
        struct stat st {};
        if (::fstatat(parent, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == self.st_dev
            && st.st_ino == self.st_ino) {
            removed = ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0;
            break;
        }
    }
    ::close(parent);
    return removed;
}

/// Reads the whole file open at `fd` (from where it stands) into `bytes`.
bool readWhole(int fd, QByteArray* bytes)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes->append(buffer, qsizetype(n));
    }
}

/// The folder that holds `path` and the name of `path` in it: the folder reached by trusted links
/// only (SharedFolder.h) and held; a link at the name itself is not followed (the step acts on
/// the name). -1 when the folder cannot be reached so.
int holdFolderOf(const QString& path, QByteArray* leaf)
{
    const QFileInfo info(QDir::cleanPath(path));
    *leaf = QFile::encodeName(info.fileName());
    if (leaf->isEmpty() || *leaf == "." || *leaf == "..")
        return -1;
    return openTrustedFolder(info.absolutePath());
}

/// True when the link at `path` may be followed: the running user's, or the installation's in the
/// shared folder that holds it.
bool trustedLinkAt(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return false;
    uid_t folderOwner = ::geteuid();
    sharedFolderOwnerOf(QFileInfo(path).absolutePath(), &folderOwner);
    return isTrustedLinkOwner(st.st_uid, folderOwner);
}

/// A folder opened below another, with the name of the entry asked for in it.
struct Opened {
    int dir = -1;
    QByteArray leaf;
    Opened() = default;
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    ~Opened()
    {
        if (dir >= 0)
            ::close(dir);
    }
};

/// Opens the folder that holds `relative` (parts joined by "/") below the folder open at `base`,
/// never through a link. With `make`, missing folders are made: a working folder's exactly 0700
/// (`working`; a group the umask lets in could plant links in it), one of the learner's by the umask.
bool openHolder(int base, const QString& relative, bool make, bool working, Opened* at)
{
    const QList<QByteArray> parts = QFile::encodeName(QDir::cleanPath(relative)).split('/');
    if (base < 0 || parts.isEmpty() || parts.last().isEmpty())
        return false;
    int dir = ::fcntl(base, F_DUPFD_CLOEXEC, 0);
    for (qsizetype i = 0; dir >= 0 && i + 1 < parts.size(); ++i) {
        const QByteArray& part = parts[i];
        if (part.isEmpty() || part == "." || part == "..") {
            ::close(dir);
            return false;
        }
        int next = ::openat(dir, part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && make) {
            const bool made = ::mkdirat(dir, part.constData(), working ? 0700 : 0777) == 0;
            next = ::openat(dir, part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // The set-group bit a shared folder passes on stays: what is made in it keeps its group.
            struct stat madeStat {};
            if (made && working && next >= 0)
                ::fchmod(next, 0700 | (::fstat(next, &madeStat) == 0 ? madeStat.st_mode & S_ISGID : 0));
        }
        ::close(dir);
        dir = next;
    }
    if (dir < 0 || parts.last() == "." || parts.last() == "..") {
        if (dir >= 0)
            ::close(dir);
        return false;
    }
    at->dir = dir;
    at->leaf = parts.last();
    return true;
}

/// True when something (a link too) stands at `relative` below the folder open at `base`.
bool existsBelow(int base, const QString& relative)
{
    Opened at;
    struct stat st {};
    return openHolder(base, relative, false, false, &at) && ::fstatat(at.dir, at.leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

/// Renames `from` below the folder open at `fromBase` to `to` below `toBase` (a link moves as
/// itself), making the folders on the way to `to` (`working`: as a working folder's).
bool renameBelow(int fromBase, const QString& from, int toBase, const QString& to, bool working)
{
    Opened a, b;
    return openHolder(fromBase, from, false, false, &a) && openHolder(toBase, to, true, working, &b)
           && ::renameat(a.dir, a.leaf.constData(), b.dir, b.leaf.constData()) == 0;
}

/// Makes a working folder of this user's afresh in the folder open at `parent`, exactly 0700, and
/// opens it. -1 (errno set) when the name is taken or it cannot be made.
int makeWorkingFolder(int parent, const QString& name)
{
    const QByteArray n = QFile::encodeName(name);
    if (::mkdirat(parent, n.constData(), 0700) != 0)
        return -1;
    const int fd = ::openat(parent, n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    // The set-group bit of a shared folder stays, so that what the restore writes keeps its group.
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || ::fchmod(fd, 0700 | (st.st_mode & S_ISGID)) != 0) {
        const int e = fd < 0 ? errno : EPERM;
        if (fd >= 0)
            ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

/// Opens this user's own working folder at `path` (a real folder of hers, reached by a trusted
/// walk), or -1 when there is none.
int openWorkingFolder(const QString& path)
{
    const int parent = openTrustedFolder(QFileInfo(path).absolutePath());
    if (parent < 0)
        return -1;
    const int fd = ::openat(parent, QFile::encodeName(QFileInfo(path).fileName()).constData(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(parent);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

struct Placement {
    QString from, to; ///< in the stage, in the folder
    QByteArray hash;  ///< of the file's content when it must be whole to move in; empty: not checked
};

// One set of moves. A file put aside goes from the folder to the aside folder; with `keep` it stays
// in place under a second name there until a new file replaces it (readers never miss it). A staged
// file moves from the stage to its place in the folder. The stage and the aside folder may be the
// folder itself (a set of files replaced beside their targets): then only the set's own files go.
struct Note {
    QString path;
    QString folder, stage, aside, state;
    bool keep = false;
    QList<QPair<QString, QString>> toAside;
    QList<Placement> toPlace;
    QString ended; ///< with state "done": kEndedPlaced or kEndedBack; empty in an older note
    // The folder, stage and aside folder held open while a set of moves into a learner's folder
    // works: its moves and looks act relative to them (-1: a working folder that is not there).
    // Not held (a set of files replaced beside their targets): by path.
    bool held = false;
    int folderFd = -1, stageFd = -1, asideFd = -1;
};

/// Holds a note's folders open for the time one run or start acts on it.
struct HeldFolders {
    int folder = -1, stage = -1, aside = -1;
    HeldFolders() = default;
    HeldFolders(const HeldFolders&) = delete;
    HeldFolders& operator=(const HeldFolders&) = delete;
    ~HeldFolders()
    {
        for (const int fd : {folder, stage, aside})
            if (fd >= 0)
                ::close(fd);
    }
    void lend(Note& n) const
    {
        n.held = true;
        n.folderFd = folder;
        n.stageFd = stage;
        n.asideFd = aside;
    }
};

bool writeNote(const Note& n, QString* error)
{
    QJsonArray aside, place;
    for (const auto& [from, to] : n.toAside)
        aside.append(QJsonArray{from, to});
    for (const Placement& p : n.toPlace)
        place.append(QJsonArray{p.from, p.to, QString::fromLatin1(p.hash)});
    QJsonObject o{{QStringLiteral("folder"), n.folder}, {QStringLiteral("stage"), n.stage},
                  {QStringLiteral("aside"), n.aside},   {QStringLiteral("state"), n.state},
                  {QStringLiteral("keep"), n.keep},     {QStringLiteral("toAside"), aside},
                  {QStringLiteral("toPlace"), place}};
    if (!n.ended.isEmpty())
        o.insert(QStringLiteral("ended"), n.ended);
    makeFolders(QFileInfo(n.path).absolutePath());
    return SafeSaveDetail::writeWithoutSteps(n.path, QJsonDocument(o).toJson(), error);
}

/// Reads what the note at `path` says from its bytes; false when they are no whole note.
bool parseNote(const QString& path, const QByteArray& bytes, Note& n)
{
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    n.path = path;
    n.folder = o.value(QStringLiteral("folder")).toString();
    n.stage = o.value(QStringLiteral("stage")).toString();
    n.aside = o.value(QStringLiteral("aside")).toString();
    n.state = o.value(QStringLiteral("state")).toString();
    n.keep = o.value(QStringLiteral("keep")).toBool();
    n.ended = o.value(QStringLiteral("ended")).toString();
    // An older run noted a file put aside by its one name.
    for (const QJsonValue& v : o.value(QStringLiteral("toAside")).toArray())
        n.toAside.append(v.isString() ? qMakePair(v.toString(), v.toString())
                                      : qMakePair(v.toArray().at(0).toString(), v.toArray().at(1).toString()));
    for (const QJsonValue& v : o.value(QStringLiteral("toPlace")).toArray())
        n.toPlace.append({v.toArray().at(0).toString(), v.toArray().at(1).toString(), v.toArray().at(2).toString().toLatin1()});
    // Only a whole note is acted on: three absolute folders and paths that stay inside them.
    const auto inside = [](const QString& p) {
        return !p.isEmpty() && !QDir::isAbsolutePath(p) && !QDir::cleanPath(p).startsWith(QStringLiteral(".."));
    };
    if (!QDir::isAbsolutePath(n.folder) || !QDir::isAbsolutePath(n.stage) || !QDir::isAbsolutePath(n.aside))
        return false;
    for (const auto& [from, to] : n.toAside)
        if (!inside(from) || !inside(to))
            return false;
    for (const Placement& p : n.toPlace)
        if (!inside(p.from) || !inside(p.to))
            return false;
    return n.state == kStaging || n.state == kMoving || n.state == kBack || n.state == kDone;
}

/// Reads the note at `path`: a plain file only, never waited on (a pipe put at its name cannot hold
/// a start), never through another user's link (SharedFolder.h).
bool readNote(const QString& path, Note& n)
{
    QByteArray bytes;
    return readPlainFile(path, &bytes) && parseNote(path, bytes, n);
}

/// What stands at a note's name, as reading it found.
enum class NoteFile {
    Read,       ///< a plain file, read whole into the bytes
    Unreadable, ///< a plain file this user may not read
    NoFile,     ///< nothing, or no plain file (a pipe, a link): no note
};

/// Reads the note `name` in the folder open at `dir`: looked at before it is opened (a device is
/// never opened, a pipe never waited on) and judged by what was opened (`st`: its owner and group),
/// so a note swapped meanwhile is never taken for another file's.
NoteFile readNoteAt(int dir, const QByteArray& name, QByteArray* bytes, struct stat* st)
{
    if (::fstatat(dir, name.constData(), st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st->st_mode))
        return NoteFile::NoFile;
    const int fd = ::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES ? NoteFile::Unreadable : NoteFile::NoFile;
    NoteFile got = NoteFile::NoFile;
    if (::fstat(fd, st) == 0 && S_ISREG(st->st_mode))
        got = readWhole(fd, bytes) ? NoteFile::Read : NoteFile::Unreadable;
    ::close(fd);
    return got;
}

/// readNoteAt for the note at `path`, its folder reached by trusted links only.
NoteFile readNoteFile(const QString& path, QByteArray* bytes, struct stat* st)
{
    QByteArray leaf;
    const int dir = holdFolderOf(path, &leaf);
    if (dir < 0)
        return NoteFile::NoFile;
    const NoteFile got = readNoteAt(dir, leaf, bytes, st);
    ::close(dir);
    return got;
}

/// True when acting on the note reaches no file through a link: its folder is a real one, its
/// working folders (where they are folders of their own) are the user's real ones or not there,
/// and no folder on the way to a file it names is a link. A folder others may write could hold a
/// link planted in any of these places.
bool reachesNothingElse(const Note& n, const MachineUser& user = {})
{
    if (n.folder.isEmpty() || n.stage.isEmpty() || n.aside.isEmpty())
        return false;
    // A set of files replaced beside their targets is noted in the user's own settings folder, and
    // moves only the files its saves made.
    if (n.stage == n.folder && n.aside == n.folder)
        return true;
    // Her folder may be a link of hers (to another disk), or of the installation's: never another's.
    const mode_t folder = entryAt(n.folder).type;
    if (folder != 0 && folder != S_IFDIR && !(folder == S_IFLNK && trustedLinkAt(n.folder)))
        return false;
    for (const QString& working : {n.stage, n.aside})
        if (working != n.folder && entryAt(working).type != 0 && !ownFolder(working, user))
            return false;
    for (const auto& [from, to] : n.toAside)
        if (!noLinkOnTheWay(n.folder, from) || !noLinkOnTheWay(n.aside, to))
            return false;
    QStringList goingAside;
    for (const auto& pair : n.toAside)
        goingAside << QDir::cleanPath(pair.first);
    for (const Placement& p : n.toPlace)
        if (!noLinkOnTheWay(n.stage, p.from) || !noLinkOnTheWay(n.folder, p.to, goingAside))
            return false;
    return true;
}

bool exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

int& moveCount()
{
    static int n = 0;
    return n;
}

bool move(const QString& from, const QString& to)
{
    if (const auto& f = moveCountFunction())
        f(moveCount()++);
    const auto& hook = JournaledMovesDetail::moveFunction();
    return hook ? hook(from, to) : JournaledMovesDetail::renameFile(from, to);
}

/// Where a note's file lies: in the folder, the stage or the aside folder.
enum class In { Folder, Stage, Aside };

QString pathIn(const Note& n, In where, const QString& relative)
{
    return (where == In::Folder ? n.folder : where == In::Stage ? n.stage : n.aside) + u'/' + relative;
}

int fdIn(const Note& n, In where)
{
    return where == In::Folder ? n.folderFd : where == In::Stage ? n.stageFd : n.asideFd;
}

/// True when something stands at the note's file: relative to its held folders, or by path.
bool existsIn(const Note& n, In where, const QString& relative)
{
    if (!n.held)
        return exists(pathIn(n, where, relative));
    const int fd = fdIn(n, where);
    return fd >= 0 && existsBelow(fd, relative);
}

/// Moves one of the note's files: a rename relative to its held folders, or by path.
bool moveIn(const Note& n, In from, const QString& fromRelative, In to, const QString& toRelative)
{
    if (!n.held)
        return move(pathIn(n, from, fromRelative), pathIn(n, to, toRelative));
    if (const auto& f = moveCountFunction())
        f(moveCount()++);
    if (const auto& hook = JournaledMovesDetail::moveFunction())
        return hook(pathIn(n, from, fromRelative), pathIn(n, to, toRelative));
    return renameBelow(fdIn(n, from), fromRelative, fdIn(n, to), toRelative, to != In::Folder);
}

/// The SHA-256 (hex) of the plain file at `path` (opened as SharedFolder.h opens one: never a pipe,
/// never through another user's link); empty when it cannot be read.
QByteArray fileHash(const QString& path)
{
    const int fd = openPlainFile(path, O_RDONLY);
    if (fd < 0)
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char buffer[65536];
    bool whole = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        whole = n >= 0;
        if (n <= 0)
            break;
        hash.addData(QByteArrayView(buffer, qsizetype(n)));
    }
    ::close(fd);
    return whole ? hash.result().toHex() : QByteArray();
}

/// Gives a file put aside its second name while it stays in place: a hard link where the file
/// system has them, a copy (with the file's permissions) otherwise. Both folders are held and the
/// name acted on relative to them (the entry itself, a link as a link). (A hard link another user
/// made to a file of this user's is the kernel's to refuse: protected_hardlinks.)
bool keepAside(const QString& path, const QString& kept)
{
    makeFolders(QFileInfo(QDir::cleanPath(kept)).absolutePath());
    QByteArray fromLeaf, toLeaf;
    const int fromDir = holdFolderOf(path, &fromLeaf);
    const int toDir = fromDir < 0 ? -1 : holdFolderOf(kept, &toLeaf);
    bool done = false;
    if (toDir >= 0) {
        done = ::linkat(fromDir, fromLeaf.constData(), toDir, toLeaf.constData(), 0) == 0;
        if (!done && errno != EEXIST) {
            // No hard links here: a copy, of a plain file only (a pipe is never opened to wait on).
            struct stat st {};
            const int fd = ::fstatat(fromDir, fromLeaf.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
                               ? ::openat(fromDir, fromLeaf.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                               : -1;
            QByteArray bytes;
            done = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && readWhole(fd, &bytes)
                   && SafeSaveDetail::writeWithoutSteps(kept, bytes) && setFileMode(kept, st.st_mode & 07777);
            if (fd >= 0)
                ::close(fd);
        }
    }
    for (const int fd : {fromDir, toDir})
        if (fd >= 0)
            ::close(fd);
    return done;
}

/// Removes a working folder of the note's (`where`: its stage or aside folder): the one held open
/// while the note is acted on, wherever another user moved it in its folder, else this user's own
/// folder at its path.
void dropWorkingFolder(const Note& n, In where)
{
    const QString path = where == In::Stage ? n.stage : n.aside;
    const int fd = n.held ? fdIn(n, where) : -1;
    if (fd < 0 || !removeHeldWorkingFolder(fd, path))
        removeWorkingFolder(path);
}

/// Removes the working files and then the note: the folder is whole, as `ended` says (every staged
/// file placed, or the folder put back; empty: as the note already says). A stage or aside folder
/// of its own goes whole; where it is the folder itself, only the set's own files there go.
void clear(Note& n, const QString& ended)
{
    n.state = kDone;
    if (!ended.isEmpty())
        n.ended = ended;
    writeNote(n, nullptr);
    step(JournaledMovesDetail::Step::DoneNoted);
    if (n.aside != n.folder)
        dropWorkingFolder(n, In::Aside);
    else
        for (const auto& pair : n.toAside)
            removeFile(n.aside + u'/' + pair.second);
    if (n.stage != n.folder)
        dropWorkingFolder(n, In::Stage);
    else
        for (const Placement& p : n.toPlace)
            if (existsIn(n, In::Stage, p.from))
                removeFile(n.stage + u'/' + p.from);
    step(JournaledMovesDetail::Step::Cleared);
    removeFile(n.path);
}

/// Puts the folder back: the placed files go back to the stage, the put-aside ones back to their
/// places. Returns the files that could not go back (they stay in the aside folder, and the note
/// with them); without any, the working files and the note are gone.
QStringList putBack(Note& n)
{
    if (n.state != kBack) {
        n.state = kBack;
        writeNote(n, nullptr);
    }
    // A staged file that is no longer in the stage was moved in (moves are renames); its place goes
    // back only while it holds the file this note placed: a gone temporary file may never have
    // moved in, and a later save of the target is no file of the note's.
    for (const Placement& p : n.toPlace) {
        const QString there = n.folder + u'/' + p.to;
        if (!existsIn(n, In::Stage, p.from) && existsIn(n, In::Folder, p.to) && (p.hash.isEmpty() || fileHash(there) == p.hash))
            moveIn(n, In::Folder, p.to, In::Stage, p.from);
    }
    QStringList stranded;
    for (const auto& [from, to] : n.toAside) {
        if (!existsIn(n, In::Aside, to))
            continue;
        // A file kept in place that nothing replaced is still there: its second name only goes.
        if (existsIn(n, In::Folder, from) ? !n.keep : !moveIn(n, In::Aside, to, In::Folder, from))
            stranded.append(from);
    }
    if (stranded.isEmpty())
        clear(n, kEndedBack);
    return stranded;
}

/// True when every staged file that must be whole is, in the stage or in its place.
bool placementsWhole(const Note& n)
{
    for (const Placement& p : n.toPlace) {
        const QString staged = n.stage + u'/' + p.from;
        if (!p.hash.isEmpty() && fileHash(exists(staged) ? staged : n.folder + u'/' + p.to) != p.hash)
            return false;
    }
    return true;
}

/// Finishes noted moves: what is still in the folder of the files to put aside goes aside (a file
/// already aside was moved), then what is still in the stage moves in. False when a move fails.
bool finish(Note& n)
{
    if (!placementsWhole(n))
        return false;
    for (const auto& [from, to] : n.toAside) {
        const QString there = n.folder + u'/' + from, aside = n.aside + u'/' + to;
        if (!existsIn(n, In::Aside, to) && existsIn(n, In::Folder, from)
            && !(n.keep ? keepAside(there, aside) : moveIn(n, In::Folder, from, In::Aside, to)))
            return false;
    }
    for (const Placement& p : n.toPlace)
        if (existsIn(n, In::Stage, p.from) && !moveIn(n, In::Stage, p.from, In::Folder, p.to))
            return false;
    return true;
}

/// Takes the note's lock (held while this run works, so that a second copy starting meanwhile
/// leaves the note alone) and writes the note.
bool startNote(Note& n, std::unique_ptr<LockFile>& lock, QString* error, const QString& notePrefix)
{
    n.path = notePrefix + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".json");
    makeFolders(QFileInfo(n.path).absolutePath());
    lock = std::make_unique<LockFile>(n.path + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    if (lock->tryLock(0) && writeNote(n, error))
        return true;
    if (error && error->isEmpty())
        *error = lock->errorString();
    lock.reset();
    n.path.clear();
    return false;
}

/// Notes the moves and makes them (see JournaledMoves::run); `placed` is called once every staged
/// file is in place.
bool runNoted(Note& n, const Mover& mv, const std::function<void()>& placed, QString* failed, QStringList* stranded)
{
    n.state = kMoving;
    if (failed)
        failed->clear();
    // The working folders are the ones begin() made: one put in their place meanwhile (a link to
    // elsewhere) is never moved into or out of.
    const bool ownWorking = (n.stage == n.folder || ownFolder(n.stage)) && (n.aside == n.folder || ownFolder(n.aside));
    if (n.path.isEmpty() || !ownWorking || !reachesNothingElse(n) || !writeNote(n, nullptr))
        return false;
    step(JournaledMovesDetail::Step::Noted);
    const auto fail = [&](const QString& file) {
        if (failed)
            *failed = file;
        // Put back by the journal's own moves, as a start after a kill would.
        const QStringList left = putBack(n);
        if (stranded)
            *stranded = left;
        return false;
    };
    for (const auto& [from, to] : n.toAside) {
        const QString there = n.folder + u'/' + from, aside = n.aside + u'/' + to;
        if (!(n.keep ? keepAside(there, aside) : n.held ? moveIn(n, In::Folder, from, In::Aside, to) : mv(there, aside)))
            return fail(from);
    }
    step(JournaledMovesDetail::Step::AsideMoved);
    for (const Placement& p : n.toPlace)
        if (!(n.held ? moveIn(n, In::Stage, p.from, In::Folder, p.to) : mv(n.stage + u'/' + p.from, n.folder + u'/' + p.to)))
            return fail(p.from);
    step(JournaledMovesDetail::Step::Placed);
    if (placed)
        placed();
    clear(n, kEndedPlaced);
    return true;
}

} // namespace

namespace JournaledMovesDetail {

std::function<bool(const QString&, const QString&)>& moveFunction()
{
    static std::function<bool(const QString&, const QString&)> f;
    return f;
}

bool renameFile(const QString& from, const QString& to)
{
    // Each folder held, reached by trusted links only; what stands at either name is renamed or
    // replaced as itself, a link never followed.
    if (!makeFolders(QFileInfo(QDir::cleanPath(to)).absolutePath()))
        return false;
    QByteArray fromLeaf, toLeaf;
    const int fromDir = holdFolderOf(from, &fromLeaf);
    const int toDir = fromDir < 0 ? -1 : holdFolderOf(to, &toLeaf);
    const bool moved = toDir >= 0 && ::renameat(fromDir, fromLeaf.constData(), toDir, toLeaf.constData()) == 0;
    for (const int fd : {fromDir, toDir})
        if (fd >= 0)
            ::close(fd);
    return moved;
}

void setStepFunction(std::function<void(Step)> f)
{
    stepFunction() = std::move(f);
}

void setMoveCountFunction(std::function<void(int)> f)
{
    moveCountFunction() = std::move(f);
    moveCount() = 0;
}

bool replaceTogether(const QList<Replacement>& set, const std::function<bool(const QString&, const QString&)>& rename,
                     const std::function<void()>& placed, QString* error)
{
    if (set.isEmpty())
        return true;
    // The folder that holds every file of the set.
    QString folder = QFileInfo(set.first().target).absolutePath();
    for (const Replacement& r : set)
        while (!r.target.startsWith(folder + u'/') && QFileInfo(folder).absolutePath() != folder)
            folder = QFileInfo(folder).absolutePath();
    const QDir base(folder);
    const auto dropTemps = [&set] {
        for (const Replacement& r : set)
            removeFile(r.temp);
    };
    Note n{QString(), folder, folder, folder, kMoving, true, {}, {}};
    for (const Replacement& r : set) {
        if (exists(r.target)) {
            // The old file's second name, marked as the program's ("Users.inf~quenda.old"), so that
            // a person's "Users.inf.old" is never taken for it.
            QString kept;
            for (int k = 0; k < 1000 && kept.isEmpty(); ++k) {
                const QString name = unfinishedName(r.target, QStringLiteral("old") + (k ? QString::number(k) : QString()));
                if (!exists(name))
                    kept = name;
            }
            if (kept.isEmpty()) {
                if (error)
                    *error = QStringLiteral("Cannot keep a copy of %1 while it is replaced.").arg(r.target);
                dropTemps();
                return false;
            }
            n.toAside.append({base.relativeFilePath(r.target), base.relativeFilePath(kept)});
        }
        n.toPlace.append({base.relativeFilePath(r.temp), base.relativeFilePath(r.target), r.hash});
    }
    std::unique_ptr<LockFile> lock;
    QString why;
    QString failedFile;
    QStringList stranded;
    if (startNote(n, lock, &why, notesFolder()) && runNoted(n, rename, placed, &failedFile, &stranded))
        return true;
    if (failedFile.isEmpty()) {
        // Nothing has moved: the new files and the note go.
        if (error)
            *error = QStringLiteral("Cannot note the files to replace: %1").arg(why.isEmpty() ? folder : why);
        if (!n.path.isEmpty())
            removeFile(n.path);
        dropTemps();
        return false;
    }
    // Put back; old files that could not be are kept under their second names, and noted.
    if (error) {
        QString target = failedFile;
        for (const Placement& p : n.toPlace)
            if (p.from == failedFile)
                target = p.to;
        *error = QStringLiteral("Cannot replace %1.").arg(base.filePath(target));
        if (!stranded.isEmpty())
            *error += QStringLiteral(" The old files are kept beside them: %1.").arg(stranded.join(QStringLiteral(", ")));
    }
    return false;
}

QStringList notedFiles()
{
    QStringList files;
    const QDir notes(notesFolder());
    QList<QByteArray> names;
    listFolder(notesFolder(), &names);
    for (const QByteArray& raw : names) {
        const QString name = QFile::decodeName(raw);
        Note n;
        if (!QDir::match(QStringLiteral("*.json"), name) || !readNote(notes.filePath(name), n))
            continue;
        for (const auto& pair : n.toAside)
            files << QDir::cleanPath(n.folder + u'/' + pair.first) << QDir::cleanPath(n.aside + u'/' + pair.second);
        for (const Placement& p : n.toPlace)
            files << QDir::cleanPath(n.stage + u'/' + p.from) << QDir::cleanPath(n.folder + u'/' + p.to);
    }
    return files;
}

} // namespace JournaledMovesDetail

JournaledMoves::JournaledMoves(QString folder, QString stage, QString aside)
    : m_folder(std::move(folder)), m_stage(std::move(stage)), m_aside(std::move(aside))
{
}

JournaledMoves::~JournaledMoves()
{
    for (const int fd : {m_folderFd, m_stageFd, m_asideFd})
        if (fd >= 0)
            ::close(fd);
}

bool JournaledMoves::begin(QString* error)
{
    // Her folder is held from here to the end: a folder put in its place meanwhile (a link to
    // elsewhere) receives nothing, and neither does another user's link standing there now.
    m_folderFd = openTrustedFolder(m_folder, error);
    if (m_folderFd < 0)
        return false;
    Note n{QString(), m_folder, m_stage, m_aside, kStaging, false, {}, {}};
    const QString prefix = QFileInfo(m_folder).absolutePath() + u'/' + besidePrefix(m_folder);
    if (!startNote(n, m_lock, error, prefix))
        return false;
    m_note = n.path;
    // The working folders are made now, by this user, afresh and 0700: a folder of that name made by
    // someone else (or a link) is never filled or emptied, and no one else may plant anything in
    // them. A kill from here on leaves the note, and the next start removes them.
    for (auto [working, fd] : {std::pair{m_stage, &m_stageFd}, std::pair{m_aside, &m_asideFd}}) {
        if (working == m_folder) {
            *fd = ::fcntl(m_folderFd, F_DUPFD_CLOEXEC, 0);
            continue;
        }
        QString why;
        const int parent = openTrustedFolder(QFileInfo(working).absolutePath(), &why);
        if (parent >= 0) {
            *fd = makeWorkingFolder(parent, QFileInfo(working).fileName());
            if (*fd < 0)
                why = QString::fromLocal8Bit(std::strerror(errno));
            ::close(parent);
        }
        if (*fd >= 0)
            continue;
        if (error)
            *error = why;
        abandon();
        m_note.clear();
        m_lock.reset();
        return false;
    }
    return true;
}

int JournaledMoves::createStaged(const QString& relative, QString* error)
{
    Opened at;
    if (m_stageFd < 0 || !openHolder(m_stageFd, relative, true, true, &at)) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno ? errno : ENOENT));
        return -1;
    }
    const int fd = ::openat(at.dir, at.leaf.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return fd;
}

bool JournaledMoves::run(const QStringList& toAside, const QList<QPair<QString, QString>>& toPlace, QString* failed,
                         QStringList* stranded, QString* problem)
{
    Note n{m_note, m_folder, m_stage, m_aside, kMoving, false, {}, {}};
    n.held = true;
    n.folderFd = m_folderFd;
    n.stageFd = m_stageFd;
    n.asideFd = m_asideFd;
    for (const QString& p : toAside)
        n.toAside.append({p, p});
    for (const auto& [from, to] : toPlace)
        n.toPlace.append({from, to, QByteArray()});
    QString failedFile;
    if (runNoted(n, move, {}, &failedFile, stranded))
        return true;
    if (failed)
        *failed = failedFile;
    if (failedFile.isEmpty()) {
        if (problem) {
            if (!(ownFolder(m_stage) && ownFolder(m_aside)))
                *problem = QStringLiteral("its working folders beside the learner's folder were changed by someone else");
            else if (!reachesNothingElse(n))
                *problem = QStringLiteral("the learner's folder, or a folder in it, was changed into a link");
            else
                *problem = QStringLiteral("the note of its steps could not be written");
        }
        abandon(); // the moves could not be noted: nothing has moved
    }
    return false;
}

void JournaledMoves::abandon()
{
    // The working folders this run made and holds go, wherever another user moved them meanwhile:
    // once the note is gone no start would know them.
    for (const auto& [working, fd] : {std::pair{m_stage, m_stageFd}, std::pair{m_aside, m_asideFd}})
        if (working != m_folder && (fd < 0 || !removeHeldWorkingFolder(fd, working)))
            removeWorkingFolder(working);
    if (!m_note.isEmpty())
        removeFile(m_note);
}

namespace {

/// True when the user may make every move the note names, remove its working folders and rewrite
/// the note: otherwise its folder is left untouched for a user who may (a half-made put-back
/// would leave it worse).
bool mayFinish(const Note& n, const MachineUser& user = {})
{
    QStringList folders{QFileInfo(n.path).absolutePath(), n.folder, n.stage, n.aside};
    for (const auto& [from, to] : n.toAside)
        folders << QFileInfo(n.folder + u'/' + from).absolutePath() << QFileInfo(n.aside + u'/' + to).absolutePath();
    for (const Placement& p : n.toPlace)
        folders << QFileInfo(n.stage + u'/' + p.from).absolutePath() << QFileInfo(n.folder + u'/' + p.to).absolutePath();
    folders.removeDuplicates();
    return std::all_of(folders.cbegin(), folders.cend(), [&user](const QString& f) { return writableFolder(f, user); });
}

/// Finishes or puts back the moves of the note at `path`, its lock held; false when it cannot be
/// read or this user may not act on it. `ended` (when given) receives how the folder was left, once
/// the note is gone (what is still noted is said by the start that ends it).
bool finishNote(const QString& path, const std::function<bool(const Note&)>& trusted,
                std::optional<EndedRestore::How>* ended = nullptr)
{
    Note n;
    if (!readNote(path, n) || (trusted && !trusted(n)) || !reachesNothingElse(n) || !mayFinish(n))
        return false;
    // Moves into a learner's folder act relative to the folders as they are opened now.
    HeldFolders held;
    if (n.stage != n.folder || n.aside != n.folder) {
        held.folder = openTrustedFolder(n.folder);
        if (held.folder < 0 && n.state != kStaging)
            return false;
        held.stage = openWorkingFolder(n.stage);
        held.aside = openWorkingFolder(n.aside);
        held.lend(n);
    }
    std::optional<EndedRestore::How> how;
    if (n.state == kStaging) {
        // Nothing moved: the folder is as it was.
        for (const QString& working : {n.stage, n.aside})
            if (working != n.folder)
                removeWorkingFolder(working);
        removeFile(path);
        how = EndedRestore::How::NotBegun;
    } else if (n.state == kDone) {
        clear(n, QString());
        // An older note does not say which way its folder was left: nothing is said of it.
        if (n.ended == kEndedPlaced)
            how = EndedRestore::How::Finished;
        else if (n.ended == kEndedBack)
            how = EndedRestore::How::PutBack;
    } else if (n.state == kMoving && finish(n)) {
        clear(n, kEndedPlaced);
        how = EndedRestore::How::Finished;
    } else {
        putBack(n);
        how = EndedRestore::How::PutBack;
    }
    if (ended && !exists(path))
        *ended = how;
    return true;
}

/// Removes the lock files that a killed run left beside notes that are gone (its note finished or
/// never written), unless a running copy holds them. With `ownOnly` (a folder others share) only
/// this user's own lock files: another user's is hers to judge.
void removeEndedLocks(const QString& folder, const QString& pattern, bool ownOnly)
{
    const QDir dir(folder);
    QList<QByteArray> names;
    listFolder(folder, &names);
    for (const QByteArray& raw : names) {
        const QString name = QFile::decodeName(raw);
        const QString lockPath = dir.filePath(name);
        if (!QDir::match(pattern + QStringLiteral(".lock"), name) || entryAt(lockPath).type != S_IFREG)
            continue;
        if (exists(lockPath.chopped(5)))
            continue; // its note's turn comes with the note
        if (ownOnly && !ownFile(lockPath))
            continue;
        LockFile lock(lockPath);
        lock.setStaleLockTime(0);
        if (lock.tryLock(0))
            lock.unlock(); // removes it
    }
}

/// The learner folder's name a note beside it bears (".Sara.moves.<id>.json": "Sara").
QString folderNameOfNote(const QString& noteName)
{
    return noteName.mid(1, noteName.lastIndexOf(kBesideMark) - 1);
}

/// True when the note at `path`, in the folder `dir` others share, names moves into one of that
/// folder's own sub-folders, named after it, from hidden working folders beside it named after it
/// too (".Sara.restore~quenda.<id>", an older version's ".Sara.restore.<id>"): never another
/// learner's folder taken for a working one, nor a folder elsewhere.
bool placedBeside(const QString& path, const Note& n, const QString& dir)
{
    const auto inside = [&dir](const QString& p) { return QDir::cleanPath(QFileInfo(p).absolutePath()) == dir; };
    // Her folder that she linked (to another disk) keeps its working folders inside it.
    const auto working = [&](const QString& p) {
        const bool within = inside(p)
                            || (QFileInfo(n.folder).isSymLink()
                                && QDir::cleanPath(QFileInfo(p).absolutePath()) == QDir::cleanPath(n.folder));
        return within && QFileInfo(p).fileName().startsWith(u'.' + QFileInfo(n.folder).fileName() + u'.');
    };
    return inside(n.folder) && working(n.stage) && working(n.aside) && n.stage != n.aside
           && QFileInfo(path).fileName().startsWith(besidePrefix(n.folder));
}

/// True when the note at `path` is the user's to act on: she made it, and its lock is hers or
/// none (a lock she does not own, one she may not even read, is left to its maker).
bool hersToAct(const QString& path, const MachineUser& user = {})
{
    return ownFile(path, user) && absentOrOwnFile(path + QStringLiteral(".lock"), user);
}

/// True when a start of the user finishes (or puts back) the whole note at `path` beside the
/// folder `dir` (finishUnfinishedMovesIn): hers to act on, placed beside its folder, reaching
/// nothing through a link, every folder it moves in one she may write.
bool startOfUserFinishes(const QString& path, const Note& n, const QString& dir, const MachineUser& user)
{
    return hersToAct(path, user) && placedBeside(path, n, dir) && reachesNothingElse(n, user) && mayFinish(n, user);
}

/// The learner folder's name a working folder workingFolderFor named bears (".Sara.restore~quenda.<id>",
/// ".Sara.replaced~quenda.<id>": "Sara"); empty for any other name.
QString learnerOfWorkingFolder(const QString& name)
{
    const QString mark = unfinishedName(QString(), QString());
    static const QRegularExpression tail(QStringLiteral("^[0-9a-f]{12}$"));
    const qsizetype at = name.lastIndexOf(mark);
    if (!name.startsWith(u'.') || at < 0 || !tail.match(name.mid(at + mark.size())).hasMatch())
        return QString();
    const QString head = name.left(at);
    for (const QString what : {QStringLiteral(".restore"), QStringLiteral(".replaced")})
        if (head.endsWith(what) && head.size() > what.size() + 1)
            return head.mid(1, head.size() - what.size() - 1);
    return QString();
}

/// Removes this user's working folders of moves (workingFolderFor) that no note names, in the
/// folder `dir` and inside the learners' folders there that are trusted links (hers on another
/// disk): a run that ended (killed, or failed to remove one) once its note was gone. They are
/// listed before the notes are read: a run notes its moves before it makes its folders and removes
/// its note only after them, so the folders of a run still working are always named.
void removeUnnotedWorkingFolders(const QString& dir)
{
    const int held = openTrustedFolder(dir);
    if (held < 0)
        return;
    struct Candidate {
        QString path, learner;
        dev_t dev;
        ino_t ino;
    };
    QList<Candidate> candidates;
    const auto collect = [&](int fd, const QString& folder, const QString& onlyOf) {
        for (const QByteArray& raw : namesInFolder(fd)) {
            const QString name = QFile::decodeName(raw);
            const QString learner = learnerOfWorkingFolder(name);
            struct stat st {};
            if (learner.isEmpty() || (!onlyOf.isEmpty() && learner != onlyOf)
                || ::fstatat(fd, raw.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)
                || st.st_uid != ::geteuid())
                continue;
            candidates.append({folder + u'/' + name, learner, st.st_dev, st.st_ino});
        }
    };
    const QList<QByteArray> names = namesInFolder(held);
    collect(held, dir, QString());
    for (const QByteArray& raw : names) {
        struct stat st {};
        if (raw.startsWith('.') || ::fstatat(held, raw.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))
            continue;
        const QString linked = dir + u'/' + QFile::decodeName(raw);
        const int inside = openTrustedFolder(linked); // another user's link is refused
        if (inside < 0)
            continue;
        collect(inside, linked, QFile::decodeName(raw));
        ::close(inside);
    }
    if (candidates.isEmpty()) {
        ::close(held);
        return;
    }
    // What the notes name, beside the folders and in the settings folder; a learner with a note
    // that cannot be read keeps hers.
    std::set<std::pair<dev_t, ino_t>> named;
    QStringList unread;
    const auto noteNames = [&](const QString& path, const QString& learner) {
        Note n;
        if (!readNote(path, n)) {
            unread << learner;
            return;
        }
        for (const QString& working : {n.stage, n.aside}) {
            struct stat st {};
            if (::lstat(QFile::encodeName(working).constData(), &st) == 0)
                named.insert({st.st_dev, st.st_ino});
        }
    };
    for (const QByteArray& raw : namesInFolder(held)) {
        const QString name = QFile::decodeName(raw);
        if (QDir::match(kBesidePattern, name))
            noteNames(dir + u'/' + name, folderNameOfNote(name));
    }
    ::close(held);
    QList<QByteArray> settingsNotes;
    listFolder(notesFolder(), &settingsNotes);
    for (const QByteArray& raw : settingsNotes)
        if (QDir::match(QStringLiteral("*.json"), QFile::decodeName(raw)))
            noteNames(QDir(notesFolder()).filePath(QFile::decodeName(raw)), QString());
    if (unread.contains(QString()))
        return; // a note of the settings folder that cannot be read could name any of them
    for (const Candidate& c : candidates)
        if (!named.count({c.dev, c.ino}) && !unread.contains(c.learner))
            removeWorkingFolder(c.path);
}

} // namespace

QString workingFolderFor(const QString& folder, const QString& what, bool inside)
{
    const QFileInfo info(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    const QString base = inside ? info.absoluteFilePath() : info.absolutePath();
    return unfinishedName(base + QStringLiteral("/.") + info.fileName() + u'.' + what,
                          QUuid::createUuid().toString(QUuid::Id128).left(12));
}

int finishUnfinishedMoves()
{
    const int dealt = forEachNoteOfAnEndedRun(notesFolder(), [](const QString& path) { return finishNote(path, {}); });
    // What a kill left of the notes themselves: locks and half-written notes of no running copy.
    removeEndedLocks(notesFolder(), QStringLiteral("*.json"), false);
    removeLeftovers(notesFolder());
    return dealt;
}

int finishUnfinishedMovesIn(const QString& folder, QStringList* setAside, QList<EndedRestore>* ended)
{
    const QString dir = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // Only a note this user made, with a lock of hers or none: another user's note is left to its
    // maker.
    const auto hers = [](const QString& note) { return hersToAct(note); };
    const int dealt = forEachNoteOfAnEndedRun(
        dir,
        [&](const QString& path) {
            Note read;
            QByteArray bytes;
            struct stat st {};
            const NoteFile got = readNoteFile(path, &bytes, &st);
            if (got == NoteFile::NoFile)
                return false; // a pipe or a link at its name (put there meanwhile) is no note of hers
            if (got == NoteFile::Unreadable || !parseNote(path, bytes, read)) {
                // A file of hers that only bears a note's name would keep her templates out of the
                // folder for ever: it is set aside, under a name no note has, and said.
                const QString name = QFileInfo(path).fileName();
                for (int k = 0; k < 100 && st.st_uid == ::geteuid() && ownFile(path); ++k) {
                    const QString aside = name + QStringLiteral(".unreadable") + (k ? QString::number(k) : QString());
                    if (exists(QFileInfo(path).dir().filePath(aside)))
                        continue;
                    if (renameWithin(path, aside) && setAside)
                        setAside->append(folderNameOfNote(name));
                    break;
                }
                return false;
            }
            std::optional<EndedRestore::How> how;
            const bool dealtWith = finishNote(path, [&](const Note& n) { return placedBeside(path, n, dir); }, &how);
            if (how && ended)
                ended->append({folderNameOfNote(QFileInfo(path).fileName()), *how});
            return dealtWith;
        },
        kBesidePattern, hers);
    removeEndedLocks(dir, kBesidePattern, true);
    removeUnnotedWorkingFolders(dir);
    return dealt;
}

QList<UnfinishedMovesNote> unfinishedMovesNotes(const QString& folder)
{
    const QFileInfo info(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    const QString dir = info.absolutePath();
    const QString prefix = besidePrefix(info.absoluteFilePath());
    const QDir beside(dir);
    QList<UnfinishedMovesNote> notes;
    const int held = openTrustedFolder(dir);
    if (held < 0)
        return notes;
    const QList<QByteArray> names = namesInFolder(held);
    for (const QByteArray& raw : names) {
        const QString name = QFile::decodeName(raw);
        if (!name.startsWith(prefix) || !QDir::match(kBesidePattern, name))
            continue;
        const QString path = beside.filePath(name);
        // A pipe at its name is never waited on, nor a note swapped meanwhile judged by another
        // file's maker.
        struct stat st {};
        QByteArray bytes;
        const NoteFile got = readNoteAt(held, raw, &bytes, &st);
        if (got == NoteFile::NoFile)
            continue;
        const bool read = got == NoteFile::Read;
        const MachineUser maker{st.st_uid, st.st_gid};
        // Another user's note counts only where she may write both the folder it stands in and the
        // folder it names: elsewhere her start could never act on it (nor could she have moved a
        // file of that folder), and it is left alone, hers.
        if (!maker.running()
            && (!userMayWrite(maker, dir) || (entryAt(info.absoluteFilePath()).type != 0 && !userMayWrite(maker, info.absoluteFilePath()))))
            continue;
        UnfinishedMovesNote found;
        found.fileName = name;
        found.others = !maker.running();
        const passwd* account = found.others ? ::getpwuid(maker.uid) : nullptr;
        if (account && account->pw_name)
            found.user = QString::fromLocal8Bit(account->pw_name);
        if (!read) {
            // Another user's note this user may not read; one of hers that she may not read is no
            // note and her next start sets it aside.
            found.finishable = !found.others || !found.user.isEmpty();
            notes << found;
            continue;
        }
        // A file she can read counts only as a whole note of moves into that very folder.
        Note n;
        if (!parseNote(path, bytes, n) || QDir::cleanPath(QFileInfo(n.folder).absolutePath()) != dir
            || QFileInfo(n.folder).fileName().compare(info.fileName(), Qt::CaseInsensitive) != 0)
            continue;
        found.finishable = (!found.others || !found.user.isEmpty()) && startOfUserFinishes(path, n, dir, maker);
        notes << found;
    }
    ::close(held);
    return notes;
}

bool hasUnfinishedMoves(const QString& folder)
{
    return !unfinishedMovesNotes(folder).isEmpty();
}

QString unfinishedMovesUser(const QString& folder)
{
    for (const UnfinishedMovesNote& note : unfinishedMovesNotes(folder))
        if (note.others && !note.user.isEmpty())
            return note.user;
    return QString();
}

} // namespace Platform
