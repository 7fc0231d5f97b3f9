#include "records/LearnerBackup.h"
#include "records/LearnerList.h"
#include "records/LearnerBackup_p.h"

#include "platform/CodePage.h"
#include "platform/JournaledMoves.h"
#include "platform/JournaledMoves_p.h"
#include "platform/Leftovers.h"
#include "platform/PathResolver.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Records {
namespace {

constexpr qint64 kChunk = 1 << 20;
constexpr qint64 kMaxEntryLength = 0x7FFFFFFF; // lengths are 32-bit signed
constexpr qint32 kMaxNameLength = 4096;

bool readInt32(QIODevice& d, qint32& value)
{
    char b[4];
    if (d.read(b, 4) != 4)
        return false;
    value = qFromLittleEndian<qint32>(b);
    return true;
}

QByteArray int32Bytes(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}

bool isWav(const QString& relative)
{
    return relative.right(3).toUpper() == u"WAV";
}

/// Copies `length` bytes from `in` to `out` in chunks; false on a short read or write.
bool copyBytes(QIODevice& in, QIODevice& out, qint64 length)
{
    QByteArray buf;
    while (length > 0) {
        buf = in.read(std::min(length, kChunk));
        if (buf.isEmpty() || out.write(buf) != buf.size())
            return false;
        length -= buf.size();
    }
    return true;
}

/// Reads up to `length` bytes into `to`, as many as the file holds; -1 on an error.
qint64 readFully(QIODevice& in, char* to, qint64 length)
{
    qint64 done = 0;
    while (done < length) {
        const qint64 n = in.read(to + done, length - done);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

bool moveFile(const QString& from, const QString& to)
{
    const auto& hook = detail::moveFileHook();
    return hook ? hook(from, to) : detail::renameFile(from, to);
}

/// A descriptor closed when it goes.
struct Fd {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// A learner's folder may lie in a folder other users of this computer may write ("Res/"): its
// entries are read relative to the folder held open, a link inside it is followed only when it is
// hers or the installation's (SharedFolder.h), and only plain files are read. The rule is the one
// the walk to her folder was under: her folder her own link to another disk stays under the rule of
// "Res/", whatever the path's text says. Outside a shared folder every link is hers to follow.
struct LinkRule {
    bool shared = false;
    uid_t owner = 0;
    bool follows(uid_t linkOwner) const { return !shared || Platform::isTrustedLinkOwner(linkOwner, owner); }
};

/// Holds the folder `folder` as the layer walks to it, and sets `rule` to the rule below it. -1 with
/// `problem` set otherwise.
int openUnderRule(const QString& folder, LinkRule* rule, QString* problem = nullptr)
{
    return Platform::openTrustedFolderUnderRule(folder, &rule->shared, &rule->owner, problem);
}

/// The rule for what stands in `folder`, as the walk to it finds it; where the folder cannot be
/// walked to, as its path's text tells.
LinkRule linkRuleOf(const QString& folder)
{
    LinkRule rule;
    const int held = openUnderRule(folder, &rule);
    if (held >= 0)
        ::close(held);
    else
        rule.shared = Platform::sharedFolderOwnerOf(folder, &rule.owner);
    return rule;
}

/// Opens the entry `name` of the folder open at `dir`: a folder (`folder`) or a plain file, itself
/// or through a link the rule follows; never blocking on a pipe. -1 otherwise.
int openIn(int dir, const QByteArray& name, bool folder, const LinkRule& rule)
{
    struct stat st {};
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return -1;
    const bool link = S_ISLNK(st.st_mode);
    if (link && !rule.follows(st.st_uid))
        return -1;
    const int flags = (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY | O_NONBLOCK) | O_CLOEXEC | (link ? 0 : O_NOFOLLOW);
    const int fd = ::openat(dir, name.constData(), flags);
    if (fd < 0)
        return -1;
    if (!folder && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    if (!folder)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

/// Opens the plain file `relative` ("/" between parts) below the folder open at `root`, every
/// part as openIn opens it. -1 otherwise.
int openBelow(int root, const QString& relative, const LinkRule& rule)
{
    const QList<QByteArray> parts = QFile::encodeName(relative).split('/');
    int dir = ::fcntl(root, F_DUPFD_CLOEXEC, 0);
    for (qsizetype i = 0; dir >= 0 && i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        if (parts[i].isEmpty() || parts[i] == "." || parts[i] == "..") {
            ::close(dir);
            return -1;
        }
        const int next = openIn(dir, parts[i], !last, rule);
        ::close(dir);
        dir = next;
    }
    return dir;
}

/// Why a folder was not backed up though it stands in hers: it could not be listed.
QString notReadReason()
{
    return QStringLiteral("it is a folder the program has no right to list");
}

/// One thing a backup left out, in words: its name in her folder and why ("a.Cav, as it is a link
/// another user of this computer made").
QString leftOutEntry(const QString& name, const QString& why)
{
    return QStringLiteral("%1, as %2").arg(name, why);
}

/// What a backup of the folder open at `root` takes: its files as BackupFileList lists them, and
/// what it leaves out in words (leftOutEntry). `unread`: the folder itself could not be listed, so
/// the empty list says nothing of what is in it.
struct Listing {
    QStringList files;
    QStringList leftOut;
    bool unread = false;
};

Listing listForBackup(int root, bool withAudio, const LinkRule& rule)
{
    Listing out;
    std::set<std::pair<dev_t, ino_t>> seen; // a link back up the folder is walked once
    const QString othersLink = Platform::leftAloneReason(Platform::PathTrust::OthersLink);
    const QString notPlain = Platform::leftAloneReason(Platform::PathTrust::NotPlainFile);
    std::function<void(int, const QString&)> walk = [&](int dir, const QString& prefix) {
        struct stat self {};
        if (::fstat(dir, &self) != 0 || !seen.insert({self.st_dev, self.st_ino}).second)
            return;
        bool listed = false;
        const QList<QByteArray> names = Platform::namesInFolder(dir, &listed);
        if (!listed) {
            if (prefix.isEmpty())
                out.unread = true;
            else
                out.leftOut.append(leftOutEntry(prefix.chopped(1), notReadReason()));
            return;
        }
        QStringList files;
        QList<QPair<QString, QByteArray>> folders;
        for (const QByteArray& raw : names) {
            const QString name = QFile::decodeName(raw);
            if (name.startsWith(u'.') || Platform::isLeftoverName(name)) // hidden, or a killed save's temporary
                continue;
            struct stat st {};
            if (::fstatat(dir, raw.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (S_ISLNK(st.st_mode)) {
                if (!rule.follows(st.st_uid)) {
                    if (withAudio || !isWav(name))
                        out.leftOut.append(leftOutEntry(prefix + name, othersLink));
                    continue;
                }
                if (::fstatat(dir, raw.constData(), &st, 0) != 0)
                    continue; // a link to nothing holds nothing
            }
            if (S_ISDIR(st.st_mode))
                folders.append({name, raw});
            else if (!withAudio && isWav(name))
                continue;
            else if (S_ISREG(st.st_mode))
                files.append(name);
            else
                out.leftOut.append(leftOutEntry(prefix + name, notPlain));
        }
        const auto byName = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
        std::sort(files.begin(), files.end(), byName);
        std::sort(folders.begin(), folders.end(), [&](const auto& a, const auto& b) { return byName(a.first, b.first); });
        for (const QString& f : files)
            out.files.append(prefix + f);
        for (const auto& [name, raw] : folders) {
            const Fd sub(openIn(dir, raw, true, rule));
            if (sub.fd >= 0)
                walk(sub.fd, prefix + name + u'/');
            else
                out.leftOut.append(leftOutEntry(prefix + name, notReadReason())); // no right to open it
        }
    };
    walk(root, QString());
    // Named in the order of their names, as the files are, whatever order the system lists them in.
    std::sort(out.leftOut.begin(), out.leftOut.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return out;
}

/// Why her folder itself cannot be backed up, in words; empty when it may be. `root` receives her
/// folder held (closed by the caller) and `rule` the rule below it; `missing` is set when nothing
/// stands at her folder's name.
QString folderRefusal(const QString& folder, Fd* root, LinkRule* rule, bool* missing = nullptr)
{
    QString why;
    root->fd = openUnderRule(folder, rule, &why);
    const int e = errno;
    if (missing)
        *missing = false;
    if (root->fd >= 0)
        return QString();
    const Platform::PathTrust trust = Platform::pathTrust(folder, false);
    if (trust == Platform::PathTrust::OthersLink)
        return QStringLiteral("No backup was made: the learner's folder was left alone, as %1, and the program reads "
                              "nothing through it. Whoever looks after this computer can remove the link.")
            .arg(Platform::leftAloneReason(trust));
    if (missing)
        // Missing when looked at: what stands there a moment later was put there since.
        *missing = trust == Platform::PathTrust::Usable && (e == ENOENT || !QFileInfo::exists(folder));
    return QStringLiteral("No backup was made: the learner's folder cannot be read (%1).").arg(why);
}

/// The words for her folder that could not be listed: never "nothing to back up".
QString unreadFolderText()
{
    return QStringLiteral("No backup was made: the learner's folder could not be read, as the program has no right to "
                          "list its files, so nothing of it was backed up. Whoever looks after this computer can give "
                          "the program the right to read it.");
}

/// The path of the folder held open at `fd` as the system names it now (for the note of an
/// unfinished file, which is removed by its name).
QString heldFolderPath(int fd)
{
    char buf[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), buf, sizeof buf - 1);
    return n > 0 ? QFile::decodeName(QByteArray(buf, int(n))) : QString();
}

/// True when the folder at `path` is itself a link another machine user made in a shared folder.
bool isOthersLink(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(QDir::cleanPath(path)).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return false;
    return !linkRuleOf(QFileInfo(QDir::cleanPath(path)).absolutePath()).follows(st.st_uid);
}

/// True when what `st` describes is a link the rule does not follow: another user's.
bool othersLink(const struct stat& st, const LinkRule& rule)
{
    return S_ISLNK(st.st_mode) && !rule.follows(st.st_uid);
}

/// What a restore finds in her folder: the entries it would put aside, another user's links among
/// them, and a folder it could not list ("" for her folder itself).
struct FolderLook {
    QStringList entries;
    QStringList othersLinks;
    QStringList notPlain; ///< what is neither file, link nor folder (a pipe, a device): left where it is
    bool listed = true;
    QString unlisted;
};

/// The entries below the folder open at `dir` that a restore with "delete her files" puts aside,
/// never through a link (one goes aside as itself): the files and links a backup would list. A
/// folder that can be passed through but not listed (held only for that) is named, never taken for
/// an empty one.
void listToDisplace(int dir, const QString& prefix, const LinkRule& links, FolderLook* out)
{
    bool ok = false;
    const QList<QByteArray> names = Platform::namesInFolder(dir, &ok);
    if (!ok) {
        if (out->listed)
            out->unlisted = prefix.chopped(prefix.isEmpty() ? 0 : 1);
        out->listed = false;
        return;
    }
    QStringList here;
    QList<QPair<QString, QByteArray>> folders;
    for (const QByteArray& raw : names) {
        const QString name = QFile::decodeName(raw);
        struct stat st {};
        if (name.startsWith(u'.') || Platform::isLeftoverName(name) || ::fstatat(dir, raw.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            folders.append({name, raw});
        else if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))
            here.append(prefix + name);
        else
            out->notPlain.append(prefix + name);
        if (othersLink(st, links))
            out->othersLinks.append(prefix + name);
    }
    out->entries.append(here);
    for (const auto& [name, raw] : folders) {
        const Fd sub(::openat(dir, raw.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        const Fd passable(sub.fd >= 0 ? -1 : ::openat(dir, raw.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (sub.fd >= 0 || passable.fd >= 0)
            listToDisplace(sub.fd >= 0 ? sub.fd : passable.fd, prefix + name + u'/', links, out);
    }
}

/// What stands on the way to `relative` (as spelled on disk) below the folder open at `root`, for a
/// restore that keeps her files: the entry the backup's file replaces (a plain file, or a link at
/// its name, which goes aside as itself; another user's link on the way goes aside too, and the
/// folder is made anew), empty when nothing is to go aside. `othersLink` is set when it is another
/// user's link.
QString toDisplaceFor(int root, const QString& relative, const LinkRule& links, bool* others)
{
    *others = false;
    const QList<QByteArray> parts = QFile::encodeName(relative).split('/');
    Fd dir(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    QString sofar;
    for (qsizetype i = 0; dir.fd >= 0 && i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        struct stat st {};
        if (parts[i].isEmpty() || ::fstatat(dir.fd, parts[i].constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return QString();
        sofar += (sofar.isEmpty() ? QString() : QStringLiteral("/")) + QFile::decodeName(parts[i]);
        if (S_ISLNK(st.st_mode)) {
            // Her own link on the way is hers to keep (the move through it fails, and the restore
            // with it, as it always did); another user's goes aside as itself.
            *others = othersLink(st, links);
            return last || *others ? sofar : QString();
        }
        if (last)
            return S_ISREG(st.st_mode) ? sofar : QString();
        if (!S_ISDIR(st.st_mode))
            return QString();
        Fd next(::openat(dir.fd, parts[i].constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        std::swap(dir.fd, next.fd);
    }
    return QString();
}

/// Removes the empty sub-folders below the folder open at `dir` (hidden ones left), never through
/// a link.
void removeEmptyFolders(int dir)
{
    for (const QByteArray& raw : Platform::namesInFolder(dir)) {
        struct stat st {};
        if (raw.startsWith('.') || ::fstatat(dir, raw.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
            continue;
        {
            const Fd sub(::openat(dir, raw.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub.fd >= 0)
                removeEmptyFolders(sub.fd);
        }
        ::unlinkat(dir, raw.constData(), AT_REMOVEDIR); // fails, as it should, while something is left
    }
}

} // namespace

std::function<bool(const QString& from, const QString& to)>& detail::moveFileHook()
{
    return Platform::JournaledMovesDetail::moveFunction();
}

bool detail::renameFile(const QString& from, const QString& to)
{
    return Platform::JournaledMovesDetail::renameFile(from, to);
}

NdfScan ScanNdf(QIODevice& d)
{
    NdfScan scan;
    const qint64 size = d.size();
    QSet<QString> seen;
    qint64 at = 0;
    while (at < size) {
        d.seek(at);
        qint32 nameLength = 0;
        if (!readInt32(d, nameLength)) {
            scan.problem = QStringLiteral("The backup file ends inside an entry.");
            return scan;
        }
        if (nameLength <= 0 || nameLength > kMaxNameLength || at + 4 + nameLength + 4 > size) {
            scan.problem = QStringLiteral("The backup file holds an entry whose name length (%1) does not fit.")
                               .arg(nameLength);
            return scan;
        }
        const QByteArray raw = d.read(nameLength);
        qint32 dataLength = 0;
        if (raw.size() != nameLength || !readInt32(d, dataLength)) {
            scan.problem = QStringLiteral("The backup file ends inside an entry.");
            return scan;
        }
        const qint64 dataOffset = at + 4 + nameLength + 4;
        if (dataLength < 0 || dataOffset + dataLength > size) {
            scan.problem = QStringLiteral("The backup file holds an entry whose data length (%1) does not fit.")
                               .arg(dataLength);
            return scan;
        }
        QString name = Platform::decodeAnsi(raw);
        name.replace(u'\\', u'/');
        const QStringList parts = name.split(u'/');
        for (const QString& p : parts) {
            if (!Platform::isSinglePathComponent(p) || p.startsWith(u'.')) {
                scan.problem = QStringLiteral("The backup file holds a file name that cannot be restored: \"%1\".")
                                   .arg(name);
                return scan;
            }
        }
        if (seen.contains(name.toCaseFolded())) {
            scan.problem = QStringLiteral("The backup file holds the file \"%1\" twice.").arg(name);
            return scan;
        }
        seen.insert(name.toCaseFolded());
        scan.entries.append({name, dataOffset, dataLength});
        at = dataOffset + dataLength;
    }
    // An empty file is no backup: restoring it would only empty the learner's folder.
    if (scan.entries.isEmpty())
        scan.problem = QStringLiteral("The backup file holds no file: it is empty or damaged.");
    return scan;
}

QStringList BackupFileList(const QString& folder, bool withAudio)
{
    if (folder.isEmpty())
        return {};
    LinkRule rule;
    const Fd root(openUnderRule(folder, &rule));
    return root.fd < 0 ? QStringList() : listForBackup(root.fd, withAudio, rule).files;
}

qint64 BackupSize(const QString& folder, bool withAudio)
{
    if (folder.isEmpty())
        return 0;
    LinkRule rule;
    const Fd root(openUnderRule(folder, &rule));
    if (root.fd < 0)
        return 0;
    qint64 total = 0;
    for (const QString& f : listForBackup(root.fd, withAudio, rule).files) {
        const Fd file(openBelow(root.fd, f, rule));
        struct stat st {};
        if (file.fd >= 0 && ::fstat(file.fd, &st) == 0)
            total += st.st_size;
    }
    return total;
}

QString LeftOutText(const QStringList& leftOut)
{
    return QStringLiteral("These were left out: %1. The program reads only the learner's own files and "
                          "the folders it may list: whoever looks after this computer can put right what is named "
                          "here, and then she can be backed up again.")
        .arg(leftOut.join(QStringLiteral("; ")));
}

QString SizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes);
    if (bytes < 1024 * 1024)
        return QString::number(bytes / 1024) + QStringLiteral(" Kb");
    return QString::number(bytes / (1024 * 1024)) + QStringLiteral(" Mb");
}

namespace {

/// The backup file as the learner chose it: by its name alone, wherever she put it (a folder it
/// lies in is the one she chose, never a learner's).
QString backupFileInWords(const QString& target)
{
    return QStringLiteral("\"%1\"").arg(QFileInfo(target).fileName());
}

QString targetLeftAlone(const QString& target, const QString& because)
{
    return QStringLiteral("No backup was made: the backup file %1 was left alone, as %2. Choose another name or "
                          "folder for the backup.")
        .arg(backupFileInWords(target), because);
}

/// The kind of what stands at `name` in the held folder `dir`, as the learner is told it.
Platform::PathTrust standingAt(int dir, const QByteArray& name, struct stat* st)
{
    if (::fstatat(dir, name.constData(), st, AT_SYMLINK_NOFOLLOW) != 0)
        return Platform::PathTrust::Usable; // nothing there
    return S_ISLNK(st->st_mode)  ? Platform::PathTrust::OthersLink // a trusted one the walk would have followed
           : S_ISREG(st->st_mode) ? Platform::PathTrust::Usable
                                  : Platform::PathTrust::NotPlainFile;
}

/// Holds the folder the backup goes into, reached by trusted links only, and sets `leaf` to the
/// backup's name there. -1 with `problem` set in words: the chosen folder (another user's link on
/// its way) or the backup file itself (another user's link, no plain file) left alone.
int openBackupTargetFolder(const QString& target, QByteArray* leaf, QString* problem)
{
    QString why;
    const int fd = Platform::openTrustedParent(target, leaf, &why);
    if (fd >= 0)
        return fd;
    const Platform::PathTrust trust = Platform::pathTrust(target);
    // Only a link at the backup's own name is the backup file left alone; a link on the way is the
    // folder she chose.
    const bool atItsName = trust == Platform::PathTrust::OthersLink
                           && why.startsWith(QFileInfo(target).fileName() + QStringLiteral(" is a link"));
    if (trust == Platform::PathTrust::OthersLink && !atItsName)
        *problem = QStringLiteral("No backup was made: the folder chosen for the backup file %1 was left alone, as %2. "
                                  "Choose another folder for the backup.")
                       .arg(backupFileInWords(target), why);
    else if (trust == Platform::PathTrust::OthersLink || trust == Platform::PathTrust::NotPlainFile)
        *problem = targetLeftAlone(target, Platform::leftAloneReason(trust));
    else
        *problem = QStringLiteral("The backup file %1 cannot be written: %2").arg(backupFileInWords(target), AsSentence(why));
    return -1;
}

} // namespace

BackupTarget CheckBackupTarget(const QString& target)
{
    BackupTarget t;
    QByteArray leaf;
    const Fd place(openBackupTargetFolder(target, &leaf, &t.problem));
    if (place.fd < 0)
        return t;
    struct stat st {};
    if (const Platform::PathTrust trust = standingAt(place.fd, leaf, &st); trust != Platform::PathTrust::Usable) {
        t.problem = targetLeftAlone(target, Platform::leftAloneReason(trust));
        return t;
    }
    t.replaces = S_ISREG(st.st_mode);
    return t;
}

QString BackupRefusal(const QString& folder)
{
    Fd root;
    LinkRule rule;
    bool missing = false;
    const QString refused = folderRefusal(folder, &root, &rule, &missing);
    if (missing)
        return QString(); // told by the caller, who knows her name
    if (!refused.isEmpty())
        return refused;
    bool listed = false;
    Platform::namesInFolder(root.fd, &listed);
    return listed ? QString() : unreadFolderText();
}

FolderIdentity FolderIdentityOf(const QString& folder)
{
    FolderIdentity id;
    LinkRule rule;
    const Fd held(folder.isEmpty() ? -1 : openUnderRule(folder, &rule));
    struct stat st {};
    if (held.fd >= 0 && ::fstat(held.fd, &st) == 0) {
        id.known = true;
        id.device = quint64(st.st_dev);
        id.inode = quint64(st.st_ino);
        struct stat mark {};
        id.marked = ::fstatat(held.fd, QFile::encodeName(GuardMarkName).constData(), &mark, AT_SYMLINK_NOFOLLOW) == 0
                    && S_ISREG(mark.st_mode);
    }
    return id;
}

QString FolderSwappedText()
{
    return QStringLiteral("No backup was made: the learner's folder was changed by someone else while the backup was "
                          "being made (it was moved away or another stood in its place), so nothing of it was read. "
                          "Please try again.");
}

NdfResult WriteBackup(const QString& folder, const QString& target, bool withAudio, const NdfProgress& progress,
                      const FolderIdentity& mustBe)
{
    NdfResult result;
    // Her folder is held open and every file read relative to it: what stands at a name when it is
    // read is what was listed, or nothing is read.
    Fd root;
    LinkRule rule;
    result.problem = folderRefusal(folder, &root, &rule);
    // The folder her password was judged on, and no other: one swapped in at her name meanwhile
    // (or none there now) is told as a swap.
    if (mustBe.known) {
        struct stat st {};
        if (root.fd < 0 || ::fstat(root.fd, &st) != 0 || quint64(st.st_dev) != mustBe.device
            || quint64(st.st_ino) != mustBe.inode) {
            result.problem = FolderSwappedText();
            return result;
        }
    }
    if (!result.problem.isEmpty())
        return result;
    const Listing listing = listForBackup(root.fd, withAudio, rule);
    if (listing.unread) {
        result.problem = unreadFolderText();
        return result;
    }
    const QStringList& files = listing.files;
    result.leftOut = listing.leftOut;
    // Each source's size as it is opened now.
    QHash<QString, qint64> sizes;
    const auto openSource = [&](const QString& f, QFile& in) {
        const int fd = openBelow(root.fd, f, rule);
        return fd >= 0 && in.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
    };
    QStringList unreadable, tooBig, unnamable;
    for (const QString& f : files) {
        QFile probe;
        if (!openSource(f, probe))
            unreadable.append(f);
        else if ((sizes[f] = probe.size()) > kMaxEntryLength)
            tooBig.append(f);
        if (!Platform::encodeAnsi(f).ok())
            unnamable.append(f);
    }
    if (!unreadable.isEmpty() || !tooBig.isEmpty() || !unnamable.isEmpty()) {
        QStringList why;
        if (!unreadable.isEmpty())
            why << QStringLiteral("These files cannot be read: %1.").arg(unreadable.join(QStringLiteral(", ")));
        if (!tooBig.isEmpty())
            why << QStringLiteral("These files are 2 GB or larger, more than a backup can hold: %1.")
                       .arg(tooBig.join(QStringLiteral(", ")));
        if (!unnamable.isEmpty())
            why << QStringLiteral("These file names cannot be stored in a backup: %1.")
                       .arg(unnamable.join(QStringLiteral(", ")));
        if (!result.leftOut.isEmpty())
            why << LeftOutText(result.leftOut);
        result.problem = QStringLiteral("No backup was made. ") + why.join(u' ');
        return result;
    }
    // Empty files are not written: a folder of none but those would give an empty backup file.
    if (std::none_of(files.cbegin(), files.cend(), [&](const QString& f) { return sizes.value(f) > 0; })) {
        result.problem = withAudio ? QStringLiteral("No backup was made: the learner's folder holds no file to back up.")
                                   : QStringLiteral("No backup was made: the learner's folder holds no file to back up "
                                                    "other than sound files, and these were left out.");
        if (!result.leftOut.isEmpty())
            result.problem += u' ' + LeftOutText(result.leftOut);
        return result;
    }

    // The target's folder is held (reached by trusted links only: in a folder everyone may write,
    // another user's link is never followed), and the backup is written beside the target, read
    // back and renamed over it there. What stands at the target must be a plain file or nothing:
    // another user's link, a pipe or a folder is left alone and said.
    const QString targetWords = backupFileInWords(target);
    const auto targetRefused = [&](Platform::PathTrust trust) { return targetLeftAlone(target, Platform::leftAloneReason(trust)); };
    QByteArray leaf;
    const Fd place(openBackupTargetFolder(target, &leaf, &result.problem));
    if (place.fd < 0)
        return result;
    const auto standing = [&](const QByteArray& name, struct stat* st) { return standingAt(place.fd, name, st); };
    struct stat old {};
    if (const Platform::PathTrust trust = standing(leaf, &old); trust != Platform::PathTrust::Usable) {
        result.problem = targetRefused(trust);
        return result;
    }
    // A file replaced keeps its mode when it is this user's; a new one (or another user's file
    // that this user replaces) gets the user's umask.
    const bool replacesOwn = S_ISREG(old.st_mode) && old.st_uid == ::geteuid();
    const mode_t mode = replacesOwn ? mode_t(old.st_mode & 0777) : Platform::newFileMode();

    // Made new (O_EXCL, O_NOFOLLOW): never through whatever stands at its name. A killed backup's
    // file of this user's there goes first; anything else there is left alone and said.
    const QByteArray partName = leaf + ".part~";
    const QString part = heldFolderPath(place.fd) + u'/' + QFile::decodeName(partName);
    // Noted until it is gone, so that a start after a kill removes it from the learner's chosen folder.
    Platform::noteUnfinishedFile(part);
    struct Forget {
        QString path;
        ~Forget() { Platform::forgetUnfinishedFile(path); }
    } forget{part};
    const int made = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(place.fd, partName.constData(), made, 0600);
    if (fd < 0 && errno == EEXIST) {
        struct stat there {};
        if (::fstatat(place.fd, partName.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_uid == ::geteuid()
            && (S_ISREG(there.st_mode) || S_ISLNK(there.st_mode)) && ::unlinkat(place.fd, partName.constData(), 0) == 0)
            fd = ::openat(place.fd, partName.constData(), made, 0600);
        else
            errno = EEXIST;
    }
    if (fd < 0) {
        const int e = errno;
        struct stat there {};
        const Platform::PathTrust trust = standing(partName, &there);
        if (e == EEXIST)
            result.problem = QStringLiteral("No backup was made: its temporary file \"%1\" beside %2 was left alone, as %3. "
                                            "Whoever looks after this computer can remove it.")
                                 .arg(QFile::decodeName(partName), targetWords,
                                      trust == Platform::PathTrust::Usable
                                          ? QStringLiteral("it is a file another user of this computer made")
                                          : Platform::leftAloneReason(trust));
        else
            result.problem = QStringLiteral("The backup file %1 cannot be written: %2")
                                 .arg(targetWords, AsSentence(QString::fromLocal8Bit(std::strerror(e))));
        return result;
    }
    struct stat ours {};
    ::fstat(fd, &ours);
    // Removed only while its name still names the file made here.
    const auto dropPart = [&] {
        struct stat there {};
        if (::fstatat(place.fd, partName.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_dev == ours.st_dev
            && there.st_ino == ours.st_ino)
            ::unlinkat(place.fd, partName.constData(), 0);
    };
    QFile out;
    if (!out.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        dropPart();
        result.problem = QStringLiteral("The backup file %1 cannot be written: %2").arg(targetWords, out.errorString());
        return result;
    }

    // Two buffers serve the whole run: fresh memory for every file costs more than the copying.
    QByteArray first(kChunk, Qt::Uninitialized), second(kChunk, Qt::Uninitialized);
    QList<QString> written;
    const int count = int(files.size());
    for (int i = 0; i < count; ++i) {
        const QString& f = files[i];
        QFile in;
        if (!openSource(f, in)) {
            result.problem = QStringLiteral("No backup was made: \"%1\" cannot be read.").arg(f);
            break;
        }
        const qint64 size = in.size();
        if (size > 0) {
            QString stored = f;
            stored.replace(u'/', u'\\');
            const QByteArray name = Platform::toAnsi(stored);
            // The entry's head goes out with its first bytes.
            const QByteArray head = int32Bytes(qint32(name.size())) + name + int32Bytes(qint32(size));
            if (head.size() > first.size())
                first.resize(head.size() + kChunk);
            std::memcpy(first.data(), head.constData(), size_t(head.size()));
            qint64 fill = head.size();
            bool ok = true;
            for (qint64 left = size; ok && left > 0;) {
                const qint64 n = readFully(in, first.data() + fill, std::min(left, qint64(first.size()) - fill));
                ok = n > 0 && out.write(first.constData(), fill + n) == fill + n;
                left -= std::max<qint64>(n, 0);
                fill = 0;
            }
            if (!ok) {
                result.problem = QStringLiteral("No backup was made: \"%1\" could not be copied (%2).")
                                     .arg(f, out.error() != QFile::NoError ? out.errorString() : in.errorString());
                break;
            }
            written.append(f);
        }
        if (progress)
            progress(i, count);
    }
    if (result.problem.isEmpty() && out.error() != QFile::NoError)
        result.problem = QStringLiteral("No backup was made: %1").arg(out.errorString());
    // Every byte on the disk before it is read back and takes the target's place.
    if (result.problem.isEmpty() && ::fsync(fd) != 0)
        result.problem = QStringLiteral("No backup was made: not all of the file could be written (the disk may be full).");

    if (result.problem.isEmpty()) {
        // Read back: every entry must name its source and hold exactly its bytes.
        NdfScan scan;
        if (out.seek(0))
            scan = ScanNdf(out);
        bool same = scan.problem.isEmpty() && scan.entries.size() == written.size();
        for (qsizetype i = 0; same && i < written.size(); ++i) {
            QFile src;
            same = scan.entries[i].name == written[i] && openSource(written[i], src)
                   && src.size() == scan.entries[i].dataLength && out.seek(scan.entries[i].dataOffset);
            for (qint64 left = scan.entries[i].dataLength; same && left > 0;) {
                const qint64 n = std::min(left, kChunk);
                same = readFully(out, first.data(), n) == n && readFully(src, second.data(), n) == n
                       && std::memcmp(first.constData(), second.constData(), size_t(n)) == 0;
                left -= n;
            }
        }
        if (!same)
            result.problem = QStringLiteral("No backup was made: the written file did not read back the same "
                                            "as the learner's files.");
    }
    if (result.problem.isEmpty())
        ::fchmod(fd, mode);
    // The folder read must still be the one under her name: another put there for a moment and
    // taken away again was what was read, not hers.
    if (result.problem.isEmpty() && mustBe.known && FolderIdentityOf(folder) != mustBe)
        result.problem = FolderSwappedText();
    // What stands at the target is looked at again just before the rename, which replaces a name,
    // never writes through it.
    if (result.problem.isEmpty()) {
        struct stat now {};
        if (const Platform::PathTrust trust = standing(leaf, &now); trust != Platform::PathTrust::Usable)
            result.problem = targetRefused(trust);
        else if (::renameat(place.fd, partName.constData(), place.fd, leaf.constData()) != 0)
            result.problem = QStringLiteral("No backup was made: %1 could not be replaced (%2).")
                                 .arg(targetWords, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!result.problem.isEmpty()) {
        dropPart();
        return result;
    }
    result.ok = true;
    return result;
}

QString OpenBackupFile(const QString& backupPath, QFile* opened)
{
    // Outside input: opened as a learner file is, a plain file only and never waited on, so a pipe
    // chosen (or put at its name) holds nothing; never through another user's link in a shared folder.
    QString why;
    if (Platform::openPlainFile(*opened, backupPath, QIODevice::ReadOnly, &why))
        return QString();
    // Named by its name alone: the folder it lies in is the one she chose, never a learner's.
    const Platform::PathTrust trust = Platform::pathTrust(backupPath);
    if (trust == Platform::PathTrust::OthersLink && !why.startsWith(QFileInfo(backupPath).fileName() + QStringLiteral(" is a link")))
        return QStringLiteral("The backup file %1 was not read: the folder chosen for it was left alone, as %2. Nothing "
                              "was restored.")
            .arg(backupFileInWords(backupPath), why);
    if (trust != Platform::PathTrust::Usable)
        return QStringLiteral("The backup file %1 was left alone: %2. Nothing was restored. Please choose the backup "
                              "file itself.")
            .arg(backupFileInWords(backupPath), Platform::leftAloneReason(trust));
    return QStringLiteral("The backup file %1 cannot be read. Nothing was restored.").arg(backupFileInWords(backupPath));
}

namespace {

/// RestoreBackup from the backup open in `device`, or (null) the file at `backupPath` opened once
/// the folder is found ready.
NdfResult restoreFrom(QIODevice* device, const QString& backupPath, const NdfScan& scan, const QString& folder,
                      bool replaceAll, const NdfProgress& progress)
{
    NdfResult result;
    if (!scan.problem.isEmpty()) {
        result.problem = scan.problem;
        return result;
    }
    // A killed save's temporary file carried in by an older backup is no file of the learner's.
    QList<NdfEntry> entries;
    for (const NdfEntry& e : scan.entries)
        if (!Platform::isLeftoverName(e.name.section(u'/', -1)))
            entries.append(e);
    if (entries.isEmpty()) {
        result.problem = QStringLiteral("Nothing was restored: the backup file holds none of a learner's files.");
        return result;
    }
    // A folder in the middle of another restore (one running, or left for the user who began it)
    // takes nothing until that one is finished: its put-back would take this one's files for its own.
    if (Platform::hasUnfinishedMoves(folder)) {
        result.problem = QStringLiteral("Nothing was restored: the learner's folder is in the middle of another restore. "
                                        "It is finished at the next start of the program by the user who began it.");
        return result;
    }
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString herFolder = LearnerFolderInWords(QFileInfo(absolute).fileName());
    // Her folder may be a link of hers (to another disk) or the installation's, never another user's.
    if (const Platform::PathTrust trust = Platform::pathTrust(absolute, false); trust != Platform::PathTrust::Usable) {
        result.problem = QStringLiteral("Nothing was restored: %1 was left alone: %2. Nothing is written through it. "
                                        "Whoever looks after this computer can remove it from the learners' folder.")
                             .arg(herFolder, Platform::leftAloneReason(trust));
        return result;
    }
    QString why;
    if (!Platform::makeFolders(absolute, &why)) {
        result.problem = QStringLiteral("Nothing was restored: %1 cannot be made (%2).").arg(herFolder, why);
        return result;
    }
    QFile opened;
    if (!device) {
        if (const QString problem = OpenBackupFile(backupPath, &opened); !problem.isEmpty()) {
            result.problem = problem;
            return result;
        }
        device = &opened;
    }
    QIODevice& in = *device;

    // 1. Stage every file beside the folder (same file system, so moving them in is a rename). The
    // work is noted first: a start after a kill finishes it or puts the folder back. A folder she
    // linked to another disk keeps its working folders inside it, on that disk. Their names carry
    // the program's mark: a start removes one a run left without its note.
    const bool linked = QFileInfo(absolute).isSymLink();
    const QString stage = Platform::workingFolderFor(absolute, QStringLiteral("restore"), linked);
    const QString old = Platform::workingFolderFor(absolute, QStringLiteral("replaced"), linked);
    Platform::JournaledMoves moves(absolute, stage, old);
    if (!moves.begin(&why)) {
        result.problem = QStringLiteral("Nothing was restored: the restore could not note its steps (%1).").arg(why);
        return result;
    }
    // Her folder as the moves hold it, for the lists below.
    const Fd held(::fcntl(moves.heldFolder(), F_DUPFD_CLOEXEC, 0));
    const int count = int(entries.size());
    for (int i = 0; i < count; ++i) {
        const NdfEntry& e = entries[i];
        // Written into the stage held open: a stage swapped for a link meanwhile receives nothing.
        QFile out;
        const int fd = moves.createStaged(e.name, &why);
        if (fd < 0 || !out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) || !in.seek(e.dataOffset)
            || !copyBytes(in, out, e.dataLength) || !out.flush()) {
            if (fd >= 0 && !out.isOpen())
                ::close(fd);
            result.problem = QStringLiteral("Nothing was restored: \"%1\" could not be written (%2).")
                                 .arg(e.name, fd < 0 ? why : out.errorString());
            moves.abandon();
            return result;
        }
        if (progress)
            progress(i, count);
    }

    // 2. Move aside what the restore replaces, then move the staged files in. Another user's links
    // in her folder are said: those that go, and those left alone.
    const LinkRule links = linkRuleOf(absolute);
    FolderLook look;
    if (held.fd >= 0)
        listToDisplace(held.fd, QString(), links, &look);
    QStringList toDisplace;
    if (replaceAll) {
        if (!look.listed) {
            // Nothing is said done that was not: her files cannot all be found to be set aside.
            result.problem = QStringLiteral("Nothing was restored: %1 may be passed through but not listed, so her "
                                            "present files could not be found to delete them. Whoever looks after this "
                                            "computer can let you read it, or restore without deleting her files.")
                                 .arg(look.unlisted.isEmpty() ? herFolder
                                                              : QStringLiteral("the folder \"%1\" in %2").arg(look.unlisted, herFolder));
            moves.abandon();
            return result;
        }
        toDisplace = look.entries;
        result.othersLinksReplaced = look.othersLinks;
        result.notPlainLeftAlone = look.notPlain;
    } else {
        for (const NdfEntry& e : entries) {
            // Spelled as on disk (a name differing only in case is the same file).
            const QString spelled = QDir(absolute).relativeFilePath(Platform::resolvePath(absolute + u'/' + e.name));
            bool others = false;
            const QString aside = held.fd >= 0 ? toDisplaceFor(held.fd, spelled, links, &others) : QString();
            if (aside.isEmpty() || toDisplace.contains(aside))
                continue;
            toDisplace.append(aside);
            if (others)
                result.othersLinksReplaced.append(aside);
        }
        for (const QString& link : look.othersLinks)
            if (!result.othersLinksReplaced.contains(link))
                result.othersLinksLeftAlone.append(link);
    }
    QList<QPair<QString, QString>> toPlace;
    for (const NdfEntry& e : entries) {
        // A sub-folder may already exist under another spelling of its name. A file it replaces
        // (moved aside first) gives way to the backup's spelling; anything else in the way (a folder
        // of that name) fails the move, and the restore. Another user's link on the way goes aside,
        // and the folder is made anew.
        const QString resolved = QDir(absolute).relativeFilePath(Platform::resolvePath(absolute + u'/' + e.name));
        QString place = resolved;
        if (toDisplace.contains(resolved) || QFileInfo(absolute + u'/' + resolved).isFile())
            place = (resolved.contains(u'/') ? resolved.section(u'/', 0, -2) + u'/' : QString()) + e.name.section(u'/', -1);
        for (const QString& link : std::as_const(result.othersLinksReplaced))
            if (place.startsWith(link + u'/'))
                place = link + u'/' + e.name.section(u'/', int(link.count(u'/')) + 1);
        toPlace.append({e.name, place});
    }
    QStringList stranded;
    QString notNoted;
    if (!moves.run(toDisplace, toPlace, &why, &stranded, &notNoted)) {
        const bool movingIn = std::any_of(toPlace.cbegin(), toPlace.cend(), [&](const auto& p) { return p.first == why; });
        result.othersLinksReplaced.clear();
        result.othersLinksLeftAlone.clear();
        result.notPlainLeftAlone.clear();
        if (why.isEmpty())
            result.problem = QStringLiteral("Nothing was restored: the restore could not note its steps (%1).").arg(notNoted);
        else if (movingIn)
            result.problem = QStringLiteral("Nothing was restored: \"%1\" could not be moved in.").arg(why);
        else
            result.problem = QStringLiteral("Nothing was restored: \"%1\" could not be replaced.").arg(why);
        if (!stranded.isEmpty())
            result.problem += QStringLiteral(" These files could not be put back and are kept in the folder %1: %2.")
                                  .arg(FileInWords(old), stranded.join(QStringLiteral(", ")));
        return result;
    }
    if (replaceAll && held.fd >= 0)
        removeEmptyFolders(held.fd); // sub-folders emptied by the removal go too
    result.ok = true;
    return result;
}

} // namespace

NdfResult RestoreBackup(const QString& backupPath, const NdfScan& scan, const QString& folder, bool replaceAll,
                        const NdfProgress& progress)
{
    return restoreFrom(nullptr, backupPath, scan, folder, replaceAll, progress);
}

NdfResult RestoreBackup(QIODevice& backup, const NdfScan& scan, const QString& folder, bool replaceAll,
                        const NdfProgress& progress)
{
    return restoreFrom(&backup, QString(), scan, folder, replaceAll, progress);
}

QString RestoredLinksText(const NdfResult& result)
{
    QStringList said;
    if (!result.othersLinksReplaced.isEmpty())
        said << QStringLiteral("These links another user of this computer made in the learner's folder were taken out of "
                               "it (what they led to was not touched): %1.")
                    .arg(result.othersLinksReplaced.join(QStringLiteral(", ")));
    if (!result.othersLinksLeftAlone.isEmpty())
        said << QStringLiteral("These links another user of this computer made in the learner's folder were left alone: "
                               "%1. Whoever looks after this computer can remove them.")
                    .arg(result.othersLinksLeftAlone.join(QStringLiteral(", ")));
    if (!result.notPlainLeftAlone.isEmpty())
        said << QStringLiteral("Not all of the learner's files were deleted: these in her folder were left alone, as each "
                               "is not a plain file (a pipe or a device stands at its name): %1. Whoever looks after this "
                               "computer can remove them.")
                    .arg(result.notPlainLeftAlone.join(QStringLiteral(", ")));
    return said.join(u' ');
}

} // namespace Records
