#include "records/LearnerList.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"

#include "content/PathManager.h"
#include "core/LearnerFolder.h"
#include "core/ProgramState.h"
#include "platform/CodePage.h"
#include "platform/PathResolver.h"
#include "platform/PersianLetters.h"
#include "records/LearnerBackup_p.h"
#include "records/LearnerFilesLock.h"
#include "records/UserAccounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Records {
namespace {

/// What lies below "Res/" under a name a new learner would take.
enum class ResEntry {
    None,
    /// A file of the program's beside the learners' folders.
    Program,
    /// A learner's folder in the program folder's "Res/" while this user's learners live elsewhere:
    /// one made before, or by another user of a shared installation.
    LearnerInProgramFolder,
};

/// What stands at `name` in the folder open at `dir`, as a listing tells it: a folder (a real one,
/// or one a trusted link of hers or the folder owner's leads to), something else (a file, a pipe, a
/// link leading nowhere), or another user's link, never followed to see what it leads to. `shared`
/// and `sharedOwner`: the rule below the folder (openTrustedFolderUnderRule).
enum class EntryKind { Gone, Folder, Other, OthersLink };
EntryKind entryKindAt(int dir, const QByteArray& name, bool shared, uid_t sharedOwner)
{
    struct stat st {};
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return EntryKind::Gone;
    if (S_ISLNK(st.st_mode)) {
        // Outside the shared folders a folder everyone may write keeps the same rule (SharedFolder.h).
        struct stat here {};
        const bool othersLink = shared ? !Platform::isTrustedLinkOwner(st.st_uid, sharedOwner)
                                       : ::fstat(dir, &here) == 0 && (here.st_mode & S_IWOTH)
                                             && !Platform::isTrustedLinkOwner(st.st_uid, here.st_uid);
        if (othersLink)
            return EntryKind::OthersLink;
        if (::fstatat(dir, name.constData(), &st, 0) != 0)
            return EntryKind::Other;
    }
    return S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::Other;
}

ResEntry resEntryNamed(const QString& name)
{
    // Listed on the held folder, hidden names too. Another user's link takes a name as a file does.
    const auto entries = [](const QString& folder, bool folders) {
        QStringList out;
        bool shared = false;
        uid_t owner = 0;
        const int fd = folder.isEmpty() ? -1
                                        : Platform::openTrustedFolderUnderRule(Platform::resolvePath(folder), &shared, &owner);
        if (fd < 0)
            return out;
        for (const QByteArray& raw : Platform::namesInFolder(fd))
            if (const EntryKind kind = entryKindAt(fd, raw, shared, owner); kind != EntryKind::Gone && (kind == EntryKind::Folder) == folders)
                out << QFile::decodeName(raw);
        ::close(fd);
        return out;
    };
    QString program = programState().ProgramFolder;
    program.replace(u'\\', u'/');
    if (!program.isEmpty() && !program.endsWith(u'/'))
        program += u'/';
    const QString programRes = program.isEmpty() ? QString() : program + QStringLiteral("Res/");
    QStringList own = entries(UserDataBase() + QStringLiteral("Res/"), false);
    own += entries(programRes, false);
    if (own.contains(name, Qt::CaseInsensitive))
        return ResEntry::Program;
    // While the learners live elsewhere, a look-up of her files could reach that folder instead.
    if (Module1::LimitedMode() && entries(programRes, true).contains(name, Qt::CaseInsensitive))
        return Module1::IsProgramResName(name) ? ResEntry::Program : ResEntry::LearnerInProgramFolder;
    return ResEntry::None;
}

/// True when the program puts files of that name in a learner's folder.
bool isLearnerFileName(const QString& name)
{
    static const QStringList ends = {QStringLiteral("XML"), QStringLiteral("VAR"), QStringLiteral("CAV"),
                                     QStringLiteral("DEF"), QStringLiteral("WAV"), QStringLiteral("MP3"),
                                     QStringLiteral("TAG"), QStringLiteral("QZB")};
    if (name.compare(GuardMarkName, Qt::CaseInsensitive) == 0)
        return true;
    return !name.startsWith(u'.') && ends.contains(name.right(3).toUpper());
}

/// The names in the folder open at `fd` ("." and ".." left out), by name. `ok` (where given) is
/// false when the folder could not be listed (held only to pass through it).
QList<QByteArray> namesIn(int fd, bool* ok = nullptr)
{
    QList<QByteArray> names = Platform::namesInFolder(fd, ok);
    std::sort(names.begin(), names.end(), [](const QByteArray& a, const QByteArray& b) {
        return QFile::decodeName(a).compare(QFile::decodeName(b), Qt::CaseInsensitive) < 0;
    });
    return names;
}

/// What stands at `name` in the folder open at `dir`, a link not followed (0: nothing).
mode_t typeIn(int dir, const QByteArray& name)
{
    struct stat st {};
    return ::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? mode_t(st.st_mode & S_IFMT) : 0;
}

/// Opens the real sub-folder `name` of the folder open at `dir`; -1 for a link or anything else.
int openSubFolder(int dir, const QByteArray& name)
{
    return ::openat(dir, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

/// What in the learner's folder (open at `fd`) the program did not put there, as paths below it.
/// `listed` is false when her folder could not be listed (nothing then is known of what it holds).
QStringList foreignEntries(int fd, bool* listed)
{
    QStringList foreign;
    for (const QByteArray& raw : namesIn(fd, listed)) {
        const QString name = QFile::decodeName(raw);
        const mode_t type = typeIn(fd, raw);
        if (type == S_IFDIR && name.compare(QStringLiteral("Pronounce"), Qt::CaseInsensitive) == 0) {
            // The sentence practice keeps its recordings there.
            const int sub = openSubFolder(fd, raw);
            if (sub < 0) {
                foreign.append(name);
                continue;
            }
            for (const QByteArray& r : namesIn(sub)) {
                const QString recording = QFile::decodeName(r);
                const QString end = recording.right(3).toUpper();
                if (typeIn(sub, r) != S_IFREG || recording.startsWith(u'.') || (end != u"WAV" && end != u"MP3"))
                    foreign.append(name + u'/' + recording);
            }
            ::close(sub);
        } else if (type != S_IFREG || !isLearnerFileName(name)) {
            foreign.append(name); // links among them: what they name is not the learner's
        }
    }
    return foreign;
}

/// True when a link made by `owner` in the folder at `folder` is the running user's or the
/// installation's (SharedFolder.h).
bool trustedLinkIn(const QString& folder, uid_t owner)
{
    uid_t folderOwner = ::geteuid();
    Platform::sharedFolderOwnerOf(folder, &folderOwner);
    return Platform::isTrustedLinkOwner(owner, folderOwner);
}

/// True when the entry `name` of the folder open at `dir` is the very one `held` describes.
bool sameEntry(int dir, const QByteArray& name, const struct stat& held)
{
    struct stat st {};
    return ::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == held.st_dev
           && st.st_ino == held.st_ino;
}

/// The files the program put in the learner's folder (open at `fd`): every entry not among
/// `foreign`, the recordings below "Pronounce" by their path below her folder.
QStringList programEntries(int fd, const QStringList& foreign)
{
    QStringList hers;
    for (const QByteArray& raw : namesIn(fd)) {
        const QString entry = QFile::decodeName(raw);
        if (foreign.contains(entry))
            continue;
        if (typeIn(fd, raw) != S_IFDIR) {
            hers << entry;
            continue;
        }
        const int sub = openSubFolder(fd, raw);
        if (sub < 0)
            continue;
        for (const QByteArray& f : namesIn(sub))
            if (const QString below = entry + u'/' + QFile::decodeName(f); !foreign.contains(below))
                hers << below;
        ::close(sub);
    }
    return hers;
}

/// The entries of `paths` (below the folder open at `fd`) that still stand there.
QStringList stillThere(int fd, const QStringList& paths)
{
    QStringList left;
    for (const QString& p : paths) {
        const QStringList parts = p.split(u'/');
        int dir = fd;
        if (parts.size() == 2)
            dir = openSubFolder(fd, QFile::encodeName(parts.first()));
        if (dir >= 0 && typeIn(dir, QFile::encodeName(parts.last())) != 0)
            left << p;
        if (dir >= 0 && dir != fd)
            ::close(dir);
    }
    return left;
}

/// The login name of the machine user `uid`; empty when she has none.
QString loginNameOf(uid_t uid)
{
    const passwd* pw = ::getpwuid(uid);
    return pw && pw->pw_name ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

/// Why this user may remove no file from the learner's folder held open at `fd` (`held` its look),
/// decided before anything is changed: she may not write it (its mode and owner, and any access
/// list, as the system judges them). The second half of a sentence that says whose folder it is
/// and who may change it; empty when she may.
QString folderNotChangeable(int fd, const struct stat& held)
{
    if (::faccessat(fd, ".", W_OK | X_OK, 0) == 0)
        return QString();
    const int e = errno;
    if (e == EROFS)
        return QStringLiteral("her folder lies on a disk that cannot be written, so none of her files can be removed");
    if (e != EACCES && e != EPERM)
        return QString(); // the removal itself tells what stands in the way
    if (held.st_uid == ::geteuid())
        return e == EPERM ? QStringLiteral("her folder is made so that no one may change it, so none of her files can be "
                                           "removed. Whoever looks after this computer can change that")
                          : QStringLiteral("her folder is yours, but it does not let you remove files from it, so none of "
                                           "her files can be removed. You can make her folder writable yourself");
    const QString owner = loginNameOf(held.st_uid);
    const QString whose = owner.isEmpty() ? QStringLiteral("another user of this computer")
                                          : QStringLiteral("another user of this computer (\"%1\")").arg(owner);
    const group* g = (held.st_mode & S_IWGRP) ? ::getgrgid(held.st_gid) : nullptr;
    const QString who = g && g->gr_name ? QStringLiteral("only that user and the members of the group \"%1\" may")
                                              .arg(QString::fromLocal8Bit(g->gr_name))
                                        : QStringLiteral("only that user may");
    return QStringLiteral("her folder belongs to %1, and %2 remove files from it, so none of her files can be removed. "
                          "Whoever looks after this computer can share her folder as the learners' folder is shared "
                          "(with the group every user of the program is in, mode 2775)")
        .arg(whose, who);
}

} // namespace

NameCheck CheckNewLearnerName(const QString& typed, const QStringList& existing)
{
    NameCheck c;
    c.name = Module1::LearnerName(typed);
    if (c.name.isEmpty()) {
        c.verdict = NameVerdict::Empty;
        return c;
    }
    if (Module1::IsDeletedLearnerFolderName(c.name)) {
        c.verdict = NameVerdict::Invalid;
        c.problem = LearnerNameRefusal(c.name) + QStringLiteral(" Please choose another name.");
        return c;
    }
    if (const QString why = Module1::LearnerNameProblem(c.name); !why.isEmpty()) {
        c.verdict = NameVerdict::Invalid;
        c.problem = why;
        return c;
    }
    if (c.name.contains(u']')) {
        // The name becomes part of a settings key, whose section header a "]" would end early.
        c.verdict = NameVerdict::Invalid;
        c.problem = QStringLiteral("The learner name \"%1\" must not hold \"]\".").arg(Platform::shownName(c.name));
        return c;
    }
    // Another user's link at her folder's name is neither a learner's folder nor the program's.
    if (const QString leftAlone = LearnerFolderLeftAlone(c.name); !leftAlone.isEmpty()) {
        c.verdict = NameVerdict::Invalid;
        c.problem = leftAlone + QStringLiteral(" Please choose another name.");
        return c;
    }
    if (const ResEntry entry = resEntryNamed(c.name); entry != ResEntry::None) {
        c.verdict = NameVerdict::Invalid;
        c.problem = entry == ResEntry::Program
                        ? QStringLiteral("\"%1\" is the name of one of the program's own folders or files, so it "
                                         "cannot be a learner's name. Please choose another name.")
                        : QStringLiteral("A learner named \"%1\" is kept in the program's folder, so the name cannot "
                                         "be used here. Please choose another name.");
        c.problem = c.problem.arg(Platform::shownName(c.name));
        return c;
    }
    if (const Platform::AnsiText ansi = Platform::encodeAnsi(c.name); !ansi.ok()) {
        c.verdict = NameVerdict::Invalid;
        c.problem = QStringLiteral("The learner name \"%1\" holds characters that cannot be stored: %2")
                        .arg(Platform::shownName(c.name), ansi.unmappable);
        return c;
    }
    const auto same = [&](const QString& other) { return Platform::samePersianName(other.trimmed(), c.name); };
    if (same(DefaultLearner) || std::any_of(existing.begin(), existing.end(), same))
        c.verdict = NameVerdict::Taken;
    return c;
}

QString ListedLearnerNamed(const QString& typed, const QStringList& names)
{
    const QString want = typed.trimmed();
    for (const QString& n : names)
        if (const QString entry = n.trimmed(); !entry.isEmpty() && Platform::sameStoredName(entry, want))
            return entry;
    const QStringList like = ListedLearnersLike(typed, names);
    return like.size() == 1 ? like.first() : QString();
}

QStringList ListedLearnersLike(const QString& typed, const QStringList& names)
{
    const QString want = typed.trimmed();
    QStringList like;
    for (const QString& n : names) {
        const QString entry = n.trimmed();
        if (entry.isEmpty() || !Platform::samePersianName(entry, want))
            continue;
        // A name the list holds twice is one learner.
        if (std::none_of(like.begin(), like.end(), [&](const QString& l) { return Platform::sameStoredName(l, entry); }))
            like.append(entry);
    }
    return like;
}

QString LookAlikeMark(const QString& name, const QStringList& names)
{
    const QString own = name.trimmed();
    const auto unparted = [](QString text) { return text.replace(QChar(Platform::ZeroWidthNonJoiner), QChar(u' ')); };
    // Two names that read alike are stored apart in their kafs, their parting (a zero-width
    // non-joiner where the other has a space), or both: each difference is marked on its own.
    bool kafApart = false;
    bool partingApart = false;
    for (const QString& n : names) {
        const QString other = n.trimmed();
        if (other.isEmpty() || !Platform::samePersianName(other, own) || Platform::sameStoredName(other, own))
            continue;
        kafApart = kafApart || !Platform::sameStoredName(unparted(other), unparted(own));
        partingApart = partingApart
                       || Platform::persianLetters(other).compare(Platform::persianLetters(own), Qt::CaseInsensitive) != 0;
    }
    QStringList marks;
    // Each kaf stands alone in the mark, where the two forms look apart.
    QStringList kafs;
    bool arabic = false;
    for (const QChar c : own) {
        if (c.unicode() != 0x0643 && c.unicode() != 0x06A9)
            continue;
        kafs.append(QString(c));
        arabic = arabic || c.unicode() == 0x0643;
    }
    if (kafApart && arabic)
        marks.append(u'(' + kafs.join(u' ') + u')');
    // The name that holds the non-joiner says so, in the word a Farsi reader knows it by.
    if (partingApart && own.contains(QChar(Platform::ZeroWidthNonJoiner)))
        marks.append(QStringLiteral("(\u0646\u06CC\u0645\u200C\u0641\u0627\u0635\u0644\u0647)"));
    return marks.join(u' ');
}

QString LearnerNameRefusal(const QString& name)
{
    const QString n = name.trimmed();
    // The folder a deleted learner's leftover files are kept in: a learner of that name would be
    // given them.
    if (Module1::IsDeletedLearnerFolderName(n))
        return QStringLiteral("\"%1\" is the name under which a deleted learner's files are kept, so it cannot be a "
                              "learner's name.")
            .arg(Platform::shownName(n));
    return Module1::LearnerNameProblem(n);
}

bool IsUsableLearnerName(const QString& name)
{
    const QString n = name.trimmed();
    return Module1::LearnerNameProblem(n).isEmpty();
}

QString UserDataBase()
{
    if (Module1::LimitedMode())
        return Module1::AppDataBase();
    QString program = programState().ProgramFolder;
    program.replace(u'\\', u'/');
    if (!program.isEmpty() && !program.endsWith(u'/'))
        program += u'/';
    return program;
}

QString LearnerFolderPath(const QString& name)
{
    if (!IsUsableLearnerName(name))
        return QString();
    return Module1::LearnerFolderIn(UserDataBase(), name);
}

QString FileInWords(const QString& path)
{
    const QFileInfo file(path);
    const QString name = QStringLiteral("\"%1\"").arg(file.fileName());
    // Paths are compared as the program finds them: spelled as on disk, whatever the case.
    const auto same = [](const QString& a, const QString& b) {
        return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
    };
    const QString res = Platform::resolvePath(UserDataBase() + QStringLiteral("Res"));
    const QString folder = file.absolutePath();
    if (same(folder, res))
        return name + QStringLiteral(" in the learners' folder");
    if (same(QFileInfo(folder).absolutePath(), res)) {
        const QString sub = QFileInfo(folder).fileName();
        if (IsUsableLearnerName(sub))
            return name + QStringLiteral(" in ") + LearnerFolderInWords(sub);
        return name + QStringLiteral(" in the folder \"%1\" of the learners' folder").arg(sub);
    }
    return name;
}

QString FileLeftAloneSentence(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QString why = Platform::leftAloneReason(Platform::pathTrust(path));
    if (why.isEmpty())
        return QString();
    return QStringLiteral(" \"%1\" was left alone: %2.").arg(QFileInfo(path).fileName(), why);
}

QString WhyInWords(const QString& why, const QString& path)
{
    // The save names the file and its temporary or kept copies, all beside it.
    QString text = why;
    for (const QString& folder : {QFileInfo(path).absolutePath(), QFileInfo(path).path()})
        if (!folder.isEmpty() && folder != QStringLiteral("."))
            text.replace(folder + u'/', QString());
    return text;
}

QString AsSentence(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.endsWith(u'.') || t.endsWith(u'!') || t.endsWith(u'?') || t.endsWith(QStringLiteral(".)"))
        || t.endsWith(QStringLiteral("?)")) || t.endsWith(QStringLiteral("!)")))
        return t;
    return t + u'.';
}

QString LearnerFolderInWords(const QString& name)
{
    return QStringLiteral("the folder of learner \"%1\"").arg(Platform::shownName(name.trimmed()));
}

bool MakeLearnerFolder(const QString& name)
{
    const QString path = LearnerFolderPath(name);
    // Another user's link in her folder's place is no folder of hers (SharedFolder.h).
    return !path.isEmpty() && LearnerFolderLeftAlone(name).isEmpty() && (QFileInfo(path).isDir() || Platform::makeFolders(path));
}

QString LearnerFolderLeftAlone(const QString& name)
{
    const QString path = LearnerFolderPath(name);
    if (path.isEmpty())
        return QString();
    const Platform::PathTrust trust = Platform::pathTrust(path, false);
    QString reason = Platform::leftAloneReason(trust);
    // A pipe or a device in her folder's place is no folder of hers either: it is left alone, never
    // opened or waited on, and not taken for one of the program's own files (those are plain files).
    if (trust == Platform::PathTrust::Usable) {
        const QFileInfo at(path);
        if (!at.exists() || at.isDir() || at.isFile())
            return QString();
        reason = QStringLiteral("it is not a folder (a pipe or a device stands at its name)");
    }
    return QStringLiteral("The folder of learner \"%1\" was left alone: %2.")
        .arg(Platform::shownName(name.trimmed()), reason);
}

QString LearnerFolderUnchangeable(const QString& name)
{
    const QString path = LearnerFolderPath(name);
    if (path.isEmpty())
        return QString();
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const int parent = Platform::openTrustedFolder(QFileInfo(clean).absolutePath());
    if (parent < 0)
        return QString();
    const auto closeParent = qScopeGuard([parent] { ::close(parent); });
    const QByteArray leaf = QFile::encodeName(QFileInfo(clean).fileName());
    struct stat held {};
    if (::fstatat(parent, leaf.constData(), &held, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(held.st_mode))
        return QString(); // a link, or nothing: the removal says what it does with it
    const int fd = openSubFolder(parent, leaf);
    if (fd < 0)
        return QString();
    const auto closeFolder = qScopeGuard([fd] { ::close(fd); });
    bool listed = true;
    const QStringList foreign = foreignEntries(fd, &listed);
    if (!listed || programEntries(fd, foreign).isEmpty())
        return QString();
    return folderNotChangeable(fd, held);
}

std::function<void()>& detail::removalLookedHook()
{
    static std::function<void()> hook;
    return hook;
}

FolderRemoval RemoveLearnerFolder(const QString& name)
{
    FolderRemoval r;
    const QString path = LearnerFolderPath(name);
    if (path.isEmpty())
        return r;
    // Once she is gone, her answers still waiting for a save go with her, whatever way she went,
    // and the one deleting her hears on which pages.
    const auto dropHerKeptAnswers = qScopeGuard([&r, &path] {
        if (r.removed)
            for (const UnsavedAnswerFile& f : takeUnsavedAnswersIn(path))
                r.unsavedAnswersGone << f.pageWords;
    });
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString res = QFileInfo(clean).absolutePath();
    const QByteArray leaf = QFile::encodeName(QFileInfo(clean).fileName());
    // Every step acts relative to the learners' folder held open, and to her folder held open: in a
    // folder other users may write, a name may stand for something else a moment later.
    QString why;
    const int parent = Platform::openTrustedFolder(res, &why);
    if (parent < 0) {
        if (!QFileInfo::exists(res) && !QFileInfo(res).isSymLink())
            r.removed = true; // no learners' folder, so no folder of hers
        else
            r.problem = QStringLiteral("the learners' folder could not be opened (%1)").arg(why);
        return r;
    }
    const auto closeParent = qScopeGuard([parent] { ::close(parent); });
    struct stat looked {};
    if (::fstatat(parent, leaf.constData(), &looked, AT_SYMLINK_NOFOLLOW) != 0) {
        r.removed = errno == ENOENT;
        if (!r.removed)
            r.problem = QStringLiteral("her folder could not be looked at (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return r;
    }
    // A link in place of the folder is removed as a link; what it points at is not the learner's:
    // her own link (to another disk) goes and her work stays where it leads. Another user's link
    // is his to remove.
    if (S_ISLNK(looked.st_mode)) {
        if (!trustedLinkIn(res, looked.st_uid)) {
            r.othersLink = true;
            r.problem = QStringLiteral("her folder is a link another user of this computer made, and the program leaves it alone");
            return r;
        }
        r.removed = sameEntry(parent, leaf, looked) && ::unlinkat(parent, leaf.constData(), 0) == 0;
        r.linkOnly = r.removed;
        if (!r.removed)
            r.problem = QStringLiteral("the link in place of her folder could not be removed");
        return r;
    }
    // Her folder is held open and emptied relative to itself, never following a link: a folder in it
    // swapped for a link after the look is removed as a link.
    const bool isFolder = S_ISDIR(looked.st_mode);
    int fd = -1;
    if (isFolder) {
        fd = openSubFolder(parent, leaf);
        if (fd < 0 && errno == EACCES)
            fd = ::openat(parent, leaf.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    const auto closeFolder = qScopeGuard([&fd] {
        if (fd >= 0)
            ::close(fd);
    });
    struct stat held = looked;
    if (isFolder && (fd < 0 || ::fstat(fd, &held) != 0 || held.st_dev != looked.st_dev || held.st_ino != looked.st_ino)) {
        r.problem = QStringLiteral("her folder was changed by someone else while it was being deleted; nothing was removed");
        return r;
    }
    bool listed = true;
    r.foreign = fd >= 0 ? foreignEntries(fd, &listed) : QStringList{QFileInfo(clean).fileName()};
    if (!listed) {
        r.foreign.clear();
        r.problem = QStringLiteral("her folder may be passed through but not listed, so what it holds cannot be known; "
                                   "nothing was removed. Whoever looks after this computer can let you read it");
        return r;
    }
    // Decided before anything changes: a folder this user may not write gives up none of her files,
    // so she stays as she is, under her name, on the list and with her password.
    const QStringList hers = fd >= 0 ? programEntries(fd, r.foreign) : QStringList();
    if (!hers.isEmpty()) {
        if (const QString why = folderNotChangeable(fd, held); !why.isEmpty()) {
            r.unchangeable = true;
            r.problem = why;
            return r;
        }
    }
    if (const auto& hook = detail::removalLookedHook())
        hook();
    // The whole folder leaves her name first, under a name no learner can take, so that her name is
    // free at once and nothing of hers waits there for a new learner of her name; then what the
    // program made goes from it, and only what it did not make stays there.
    QString aside = Module1::DeletedLearnerFolderName(clean);
    QByteArray asideLeaf;
    int moved = -1;
    for (int n = 2; n < 1000; ++n) {
        asideLeaf = QFile::encodeName(QFileInfo(aside).fileName());
        moved = ::renameat2(parent, leaf.constData(), parent, asideLeaf.constData(), RENAME_NOREPLACE);
        if (moved != 0 && errno == EINVAL) {
            // A file system without the no-replace rename: the name is looked at first.
            struct stat taken {};
            if (::fstatat(parent, asideLeaf.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
                errno = EEXIST;
            else
                moved = ::renameat(parent, leaf.constData(), parent, asideLeaf.constData());
        }
        if (moved == 0 || errno != EEXIST)
            break;
        aside = Module1::DeletedLearnerFolderName(clean, n);
    }
    if (moved != 0) {
        r.problem = QStringLiteral("her folder could not be moved away from her name (%1); nothing was removed")
                        .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return r;
    }
    if (!sameEntry(parent, asideLeaf, held)) {
        // What left her name is not the folder looked at (swapped by someone else meanwhile): it goes
        // back, and nothing is removed.
        ::renameat2(parent, asideLeaf.constData(), parent, leaf.constData(), RENAME_NOREPLACE);
        r.problem = QStringLiteral("her folder was changed by someone else while it was being deleted; nothing was removed");
        return r;
    }
    if (fd >= 0) {
        if (r.foreign.isEmpty()) {
            Platform::removeBelowFolder(fd);
        } else {
            for (const QByteArray& raw : namesIn(fd)) {
                const QString entry = QFile::decodeName(raw);
                if (r.foreign.contains(entry))
                    continue;
                if (typeIn(fd, raw) != S_IFDIR) {
                    ::unlinkat(fd, raw.constData(), 0);
                    continue;
                }
                // "Pronounce": its recordings go, and the folder with them when nothing else is in it.
                const int sub = openSubFolder(fd, raw);
                if (sub < 0)
                    continue;
                for (const QByteArray& f : namesIn(sub))
                    if (!r.foreign.contains(entry + u'/' + QFile::decodeName(f)) && typeIn(sub, f) != S_IFDIR)
                        ::unlinkat(sub, f.constData(), 0);
                ::close(sub);
                ::unlinkat(fd, raw.constData(), AT_REMOVEDIR);
            }
        }
    }
    if (fd >= 0)
        r.notRemoved = stillThere(fd, hers);
    if (!hers.isEmpty() && r.notRemoved.size() == hers.size() && sameEntry(parent, asideLeaf, held)) {
        // None of her files went (a folder that lets only each file's owner remove it): she is no
        // more deleted than before, and her folder goes back under her name as it was.
        bool back = ::renameat2(parent, asideLeaf.constData(), parent, leaf.constData(), RENAME_NOREPLACE) == 0;
        if (!back && errno == EINVAL) {
            struct stat taken {};
            back = ::fstatat(parent, leaf.constData(), &taken, AT_SYMLINK_NOFOLLOW) != 0
                   && ::renameat(parent, asideLeaf.constData(), parent, leaf.constData()) == 0;
        }
        if (back) {
            r.unchangeable = true;
            r.notRemoved.clear();
            r.problem = (held.st_mode & S_ISVTX)
                            ? QStringLiteral("her folder lets each file be removed only by its owner (it has the sticky "
                                             "bit), and none of her files could be removed")
                            : QStringLiteral("none of her files could be removed");
            return r;
        }
    }
    if (r.foreign.isEmpty() && r.notRemoved.isEmpty() && isFolder && sameEntry(parent, asideLeaf, held))
        ::unlinkat(parent, asideLeaf.constData(), AT_REMOVEDIR);
    // Gone, or kept aside under the name it was given (what could not be removed stays there too);
    // never back under her own name.
    struct stat now {};
    const bool gone = isFolder ? ::fstat(fd, &now) == 0 && now.st_nlink == 0 : false;
    if (!gone && sameEntry(parent, leaf, held)) {
        r.problem = QStringLiteral("someone else put her folder back under her name while it was being deleted; what the "
                                   "program had made in it may be gone");
        return r;
    }
    r.removed = true;
    if (!gone)
        r.keptAside = sameEntry(parent, asideLeaf, held) ? aside : QString();
    return r;
}

QString UsersFilePath()
{
    return Module1::PathManager(QStringLiteral("Users.inf"), false, 0);
}

UsersFile ReadUsersFile()
{
    UsersFile result;
    const QString path = UsersFilePath();
    if (path.isEmpty() || (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()))
        return result;
    result.exists = true;
    // Only a plain file, never waited on, never through another user's link (SharedFolder.h).
    // (A folder at its name is merely unreadable: nobody's door to anything.)
    if (const Platform::PathTrust trust = Platform::pathTrust(path);
        trust == Platform::PathTrust::OthersLink || (trust == Platform::PathTrust::NotPlainFile && !QFileInfo(path).isDir())) {
        result.readable = false;
        result.leftAlone = Platform::leftAloneReason(trust);
        return result;
    }
    QByteArray bytes;
    bool missing = false;
    if (!Platform::readPlainFile(path, &bytes, nullptr, &missing)) {
        result.exists = !missing;
        result.readable = missing;
        return result;
    }
    if (bytes.isEmpty())
        return result;
    QList<QByteArray> lines = bytes.split('\n');
    // A final line end closes the last line; it does not start an empty one.
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        // A damaged list holds rows that no window could have written: control characters, or
        // more than a folder name can hold. They are not offered as learners.
        const bool control = std::any_of(line.begin(), line.end(), [](char c) {
            const auto b = static_cast<unsigned char>(c);
            return b < 0x20 || b == 0x7F;
        });
        if (control || line.size() > 255) {
            ++result.notNames;
            continue;
        }
        // Nor rows that cannot name a folder ("..", "a/b"): choosing one could only be refused.
        const QString name = Platform::decodeAnsi(line);
        if (!name.trimmed().isEmpty() && !Platform::isSinglePathComponent(name.trimmed())) {
            ++result.notNames;
            continue;
        }
        result.names.append(Platform::storedLetters(name));
    }
    return result;
}

QString UsersFileLeftAloneText(const UsersFile& file)
{
    if (file.leftAlone.isEmpty())
        return QString();
    return QStringLiteral("The learner list %1 was left alone: %2.").arg(FileInWords(UsersFilePath()), file.leftAlone);
}

bool WriteUsersFile(const QStringList& names, QString* error)
{
    const QString path = UsersFilePath();
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("There is no folder for the learner list.");
        return false;
    }
    Platform::makeFolders(QFileInfo(path).absolutePath());
    QByteArray bytes;
    for (const QString& n : names)
        bytes += Platform::toAnsi(n) + "\r\n";
    QString why;
    if (!Platform::writeFileAtomically(path, bytes, &why)) {
        if (error)
            *error = AsSentence(QStringLiteral("The learner list %1 could not be written: %2")
                                    .arg(FileInWords(path), WhyInWords(why, path)));
        return false;
    }
    return true;
}

UsersChange ChangeUsersFile(const std::function<bool(UsersFile&)>& edit)
{
    UsersChange change;
    const LearnerFilesLock lock;
    if (!lock.held()) {
        change.error = lock.problem() + QStringLiteral(" The learner list was not changed.");
        return change;
    }
    UsersFile file = ReadUsersFile();
    if (!file.readable) {
        change.error = file.leftAlone.isEmpty()
                           ? QStringLiteral("The learner list %1 cannot be read, so it was not changed.")
                                 .arg(FileInWords(UsersFilePath()))
                           : UsersFileLeftAloneText(file) + QStringLiteral(" It was not changed.");
        return change;
    }
    if (!edit(file)) {
        change.ok = true;
        change.after = file;
        return change;
    }
    if (file.notNames > 0 && KeepAside(UsersFilePath(), false, &change.error).isEmpty()) {
        // What is left out of the list is kept as it was, beside it, before the list goes without it.
        change.error += QStringLiteral(" The learner list was not changed.");
        return change;
    }
    // A list another user made in a sticky folder cannot be replaced: said in words, not as the
    // system's refusal.
    if (const QString why = SharedFilesProblem({UsersFilePath()}); !why.isEmpty()) {
        change.error = why;
        return change;
    }
    if (!WriteUsersFile(file.names, &change.error))
        return change;
    change.ok = true;
    change.after = ReadUsersFile();
    return change;
}

QString SharedFilesProblem(const QStringList& paths)
{
    // Root may replace any file of a sticky folder; the folder's owner may too.
    const uid_t me = ::geteuid();
    if (me == 0)
        return QString();
    for (const QString& path : paths) {
        struct stat file {}, folder {};
        if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &file) != 0 || file.st_uid == me)
            continue;
        if (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) != 0
            || (folder.st_mode & S_ISVTX) == 0 || folder.st_uid == me)
            continue;
        const QString leaf = QFileInfo(path).fileName();
        const bool list = leaf.compare(QStringLiteral("Users.inf"), Qt::CaseInsensitive) == 0;
        const bool passwords = leaf.compare(QStringLiteral("UsersPass.inf"), Qt::CaseInsensitive) == 0;
        const bool accounts = leaf.compare(QStringLiteral("UserAccount.inf"), Qt::CaseInsensitive) == 0;
        const QString what = list        ? QStringLiteral("The learner list belongs")
                             : passwords ? QStringLiteral("The learners' passwords belong")
                             : accounts  ? QStringLiteral("The learners' accounts belong")
                                         : QStringLiteral("The file \"%1\" belongs").arg(leaf);
        return what
               + QStringLiteral(" to another user of this computer, and the learners' folder lets every user add "
                                "files but only their owner replace them (it is shared with mode 1777, the sticky "
                                "bit), so you cannot change %1. Whoever looks after this computer can share the "
                                "learners' folder (\"Res\" in the program's folder) with a group instead: give it "
                                "and everything in it to a group that every user of the program is in, with mode 2775 "
                                "for the folders.")
                     .arg(passwords || accounts ? QStringLiteral("them") : QStringLiteral("it"));
    }
    return QString();
}

QString KeepAside(const QString& path, bool move, QString* error)
{
    // The copy keeps the file's ending, so it stays a file of its kind (a learner's folder holding
    // it can still be removed with her).
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const QString stem = path.left(path.size() - suffix.size());
    QString target = stem + QStringLiteral("-damaged") + suffix;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = stem + QStringLiteral("-damaged-") + QString::number(n) + suffix;
    // Never through another user's link: the name moves, or a plain file's bytes are saved anew.
    QByteArray bytes;
    const bool done = move ? Platform::renameWithin(path, QFileInfo(target).fileName())
                           : Platform::readPlainFile(path, &bytes) && Platform::writeFileAtomically(target, bytes);
    if (done)
        return target;
    if (error)
        *error = QStringLiteral("The file %1 could not be set aside as \"%2\".").arg(FileInWords(path), QFileInfo(target).fileName());
    return QString();
}

QString SetAsideDamagedRecords(const QString& path, int recordSize, QString* error)
{
    QByteArray bytes;
    QString problem;
    if (!Platform::readPlainFile(path, &bytes, &problem)) {
        if (error)
            *error = Platform::pathTrust(path) == Platform::PathTrust::Usable
                         ? QStringLiteral("The file %1 cannot be read.").arg(FileInWords(path))
                         : QStringLiteral("The file %1 was left alone: %2.")
                               .arg(FileInWords(path), Platform::leftAloneReason(Platform::pathTrust(path)));
        return QString();
    }
    const QString aside = KeepAside(path, false, error);
    if (aside.isEmpty())
        return QString();
    QString why;
    if (!Platform::writeFileAtomically(path, bytes.left(bytes.size() - bytes.size() % recordSize), &why)) {
        Platform::removeFile(aside);
        if (error)
            *error = QStringLiteral("The file %1 could not be written: %2").arg(FileInWords(path), WhyInWords(why, path));
        return QString();
    }
    return aside;
}

QList<LearnerTemplate> AllLearnerTemplates()
{
    QStringList names;
    Module1::ListScoreTemplates(&names);
    QList<LearnerTemplate> list;
    for (const QString& file : names)
        list.append({file, file});
    return list;
}

TemplateCopy CopyMissingTemplates(const QString& name, const QList<LearnerTemplate>& templates)
{
    TemplateCopy result;
    const QString folder = LearnerFolderPath(name);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        result.error = QStringLiteral("The folder of learner \"%1\" does not exist.").arg(name.trimmed());
        return result;
    }
    // Her folder in the middle of a restore takes nothing but that restore's finishing.
    if (const QString busy = Module1::LearnerFolderBusyProblem(name); !busy.isEmpty()) {
        result.error = busy;
        return result;
    }
    // The templates lie in the shared learners' folder: another user's link at their folder is said
    // once for all of them, and nothing is read through it.
    QStringList listed;
    if (QString why; !Module1::ListScoreTemplates(&listed, &why)) {
        result.leftAlone.append(Module1::TemplateFolderLeftAloneText(name, why));
        return result;
    }
    const QString source = Module1::ScoreTemplateFolder();
    for (const LearnerTemplate& t : templates) {
        // Another user's link or a pipe at the document's name is neither her work nor a place to
        // write: it is left alone and said.
        if (const QString why = Module1::ScoreDocumentPlaceLeftAlone(folder + u'/' + t.to); !why.isEmpty()) {
            result.leftAlone.append(Module1::ScoreDocumentLeftAloneText(name, t.to, why));
            continue;
        }
        const QString existing = Platform::resolvePath(folder + u'/' + t.to);
        if (QFileInfo::exists(existing)) {
            result.kept.append(t.to);
            continue;
        }
        const QString target = folder + u'/' + t.to;
        // A template the program folder lacks is made at first use, as before; only a copy that
        // cannot be written leaves the learner half made. One left alone (another user's link, a
        // pipe) is never read and is said.
        const QString from = Platform::resolvePath(source + t.from);
        QByteArray bytes;
        bool missing = false;
        if (!Platform::readPlainFile(from, &bytes, nullptr, &missing)) {
            if (!missing) {
                const Platform::PathTrust trust = Platform::pathTrust(from);
                result.leftAlone.append(Module1::TemplateLeftAloneText(
                    name, t.to,
                    trust == Platform::PathTrust::Usable ? QStringLiteral("it cannot be read")
                                                         : Platform::leftAloneReason(trust)));
            }
            continue;
        }
        QString why;
        if (Platform::writeFileAtomically(target, bytes, &why)) {
            result.copied.append(target);
            continue;
        }
        if (result.error.isEmpty())
            result.error = QStringLiteral("The file %1 could not be made: %2").arg(FileInWords(target), WhyInWords(why, target));
    }
    return result;
}

QStringList ScoreDocumentsLeftAlone(const QString& name, const QList<LearnerTemplate>& templates)
{
    QStringList told;
    const QString folder = LearnerFolderPath(name);
    if (folder.isEmpty())
        return told;
    for (const LearnerTemplate& t : templates)
        if (const QString why = Module1::ScoreDocumentPlaceLeftAlone(folder + u'/' + t.to); !why.isEmpty())
            told.append(Module1::ScoreDocumentLeftAloneText(name, t.to, why));
    return told;
}

void UndoTemplateCopy(const TemplateCopy& copy)
{
    for (const QString& path : copy.copied)
        Platform::removeFile(path);
}

bool LearnerFolderHoldsWork(const QString& name)
{
    const QString folder = LearnerFolderPath(name);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // Looked through on held folders, never into a link: anything but a folder is work (hidden, a
    // pipe, her own link to a file), another user's link is none of hers, and a folder she may pass
    // but not read shows nothing.
    bool shared = false;
    uid_t owner = 0;
    const int top = Platform::openTrustedFolderUnderRule(folder, &shared, &owner);
    if (top < 0)
        return false;
    std::vector<int> todo{top};
    bool found = false;
    while (!todo.empty()) {
        const int dir = todo.back();
        todo.pop_back();
        for (const QByteArray& raw : found ? QList<QByteArray>() : Platform::namesInFolder(dir)) {
            struct stat st {};
            if (::fstatat(dir, raw.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
                if (const int sub = ::openat(dir, raw.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); sub >= 0)
                    todo.push_back(sub);
                continue;
            }
            if (const EntryKind kind = entryKindAt(dir, raw, shared, owner); kind == EntryKind::Other) {
                found = true;
                break;
            }
        }
        ::close(dir);
    }
    return found;
}

bool LearnerOnAList(const QString& name)
{
    const QString learner = Module1::LearnerName(name);
    if (learner.isEmpty() || learner.compare(DefaultLearner, Qt::CaseInsensitive) == 0)
        return true;
    const UsersFile list = ReadUsersFile();
    const AccountFile accounts = ReadAccountFile();
    // What cannot be read, or holds rows that are not names, cannot say she is not on it.
    if (!list.readable || list.notNames > 0 || !accounts.readable || (!list.exists && !accounts.exists))
        return true;
    const bool listed = std::any_of(list.names.cbegin(), list.names.cend(),
                                    [&](const QString& n) { return Platform::sameStoredName(n.trimmed(), learner); });
    return listed || AccountNameTaken(accounts, learner);
}

} // namespace Records
