#pragma once
// Folders that other machine users may write (an installation's learners' folder "Res/", shared by
// everyone who runs it) are outside input. Inside such a folder a symbolic link is followed only
// when it belongs to the running user or to the owner of the shared folder itself (the
// installation's owner), as the kernel's protected_symlinks keeps shared sticky folders; a link of
// anyone else is never read, written, moved, removed or backed up through. Only plain files and
// real folders are opened there, and a file is opened without blocking, so a pipe at a learner
// file's name cannot hold the program. Outside the shared folders only a folder everyone may write
// (/tmp, a shared USB folder) keeps a rule: a link there is followed only when it is the running
// user's or that folder owner's, as protected_symlinks keeps it where the kernel's is switched off.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <sys/types.h>

namespace Platform {

/// Names a folder other users may write (the learners' "Res/" of the installation or of the data
/// folder). Its owner is read here: the owner of the real folder, reached through links on the way
/// to it (those are the installation's or the user's own). Registering the same folder again only
/// reads its owner again.
void addSharedFolder(const QString& folder);
/// Forgets every shared folder (tests).
void clearSharedFolders();

/// True when a link made by `owner` may be followed inside the shared folder owned by
/// `folderOwner`: the running user's links and the folder owner's are.
bool isTrustedLinkOwner(uid_t owner, uid_t folderOwner);

/// The owner of the registered shared folder that holds `path` (by the path's text, after links
/// above the shared folder), or false when the path lies in none.
bool sharedFolderOwnerOf(const QString& path, uid_t* owner);

/// Whether `path` may be used (see untrustedPathProblem), by kind: what a learner is told of a file
/// left alone (leftAloneReason). A path where nothing stands yet is Usable. `problem` as
/// untrustedPathProblem's.
enum class PathTrust {
    Usable,
    OthersLink,   ///< it, or a folder on its way, is a link another user made
    NotPlainFile, ///< a pipe, a device, a folder (or a file where a folder should be)
    Unusable,     ///< it could not be looked at (no right to, too many links)
};
PathTrust pathTrust(const QString& path, bool wantPlainFile = true, QString* problem = nullptr);
/// Why a file was left alone, as the second half of a sentence: "it is a link another user of this
/// computer made"; empty for Usable.
QString leftAloneReason(PathTrust trust);

/// Why `path` must not be used: a part of it below a shared folder is a link another user made,
/// or (with `wantPlainFile`) what stands at the path is no plain file (a pipe, a device, a folder).
/// Empty when the path may be used, also when nothing stands there yet. The text is a sentence
/// part naming the file by its last name only ("T0U01W01.Cav is a link another user of this computer
/// made", "T0U01W01.Cav is not a plain file").
QString untrustedPathProblem(const QString& path, bool wantPlainFile = true);

/// Opens `path` with `flags` (O_RDONLY, or O_WRONLY|O_CREAT and the like) following only trusted
/// links on its way (see above), never blocking on a pipe, and only when it is a plain file. The
/// descriptor (close-on-exec, blocking again) or -1 with `problem` set in words as above.
int openPlainFile(const QString& path, int flags, QString* problem = nullptr, mode_t mode = 0666);

/// openPlainFile into `file` (which then owns the descriptor; its fileName() is empty): for reads
/// that want a QIODevice. QIODevice::ReadOnly, WriteOnly or ReadWrite; nothing is created.
bool openPlainFile(QFile& file, const QString& path, QIODevice::OpenMode mode = QIODevice::ReadOnly,
                   QString* problem = nullptr);

/// Opens the folder that holds what `path` names, after following the trusted links on its way and
/// a trusted link at its end, and sets `leaf` to the name to act on there (openat with O_NOFOLLOW,
/// renameat): what stands at that name is no trusted link (a plain file, anything else, or
/// nothing yet). -1 with `problem` set otherwise, also when the folder is missing.
int openTrustedParent(const QString& path, QByteArray* leaf, QString* problem = nullptr);

/// Opens the folder `path` (O_DIRECTORY) following only trusted links on its way, to act relative
/// to it (openat, renameat, unlinkat with AT_SYMLINK_NOFOLLOW). -1 with `problem` set otherwise.
int openTrustedFolder(const QString& path, QString* problem = nullptr);

/// Renames what stands at `path` (a link itself, never what it names) to `newName` in the same
/// folder, that folder reached by trusted links only and held; nothing at `newName` is replaced.
/// For keeping a file aside. False with `problem` set.
bool renameWithin(const QString& path, const QString& newName, QString* problem = nullptr);

/// The names in the folder held open at `fd` ("." and ".." left out), in the order the system
/// lists them; the held descriptor's own position is not used. `ok` (where given) is false when the
/// folder could not be read (held only to pass through it, or no right to list it): then the
/// empty list says nothing of what is in it.
QList<QByteArray> namesInFolder(int fd, bool* ok = nullptr);
/// Removes what is below the folder held open at `fd`, acting relative to it: a link goes as itself,
/// never followed, and a sub-folder is opened without following a link. False when something stays
/// (also what could not be listed).
bool removeBelowFolder(int fd);

/// Reads the whole plain file at `path` as openPlainFile opens it. False with `problem` set
/// (also when the file is missing: then `missing` is set where given).
bool readPlainFile(const QString& path, QByteArray* bytes, QString* problem = nullptr, bool* missing = nullptr);

// --- File steps by path, each acting on a held folder (the only door to the learners' folders) ---
// Every step below walks to the folder that holds the name as openPlainFile does (trusted links
// only), holds it, and acts on the name relative to it without following a link at the name, so
// a swap between a look and the act reaches nothing outside. Hard links another user makes to a
// file are the kernel's to refuse (protected_hardlinks).

/// Removes what stands at `path`: a plain file, or a link as itself (never what it names). A
/// folder is not removed. True when nothing stands there afterwards (also when nothing stood
/// there); false with `problem` set.
bool removeFile(const QString& path, QString* problem = nullptr);

/// Renames the plain file at `from` to `to` (each folder held, no link followed at either name).
/// With `replace` a plain file at `to` is replaced; a link or anything else at `to` is never
/// replaced. False with `problem` set.
bool renameFile(const QString& from, const QString& to, QString* problem = nullptr, bool replace = true);

/// Copies the plain file at `from` to `to` through writeFileAtomically (SafeSave.h): a new file gets
/// the user's umask, a replaced one keeps its mode. False with `problem` set.
bool copyFile(const QString& from, const QString& to, QString* problem = nullptr);

/// Sets the mode of the plain file at `path`, held open (never through a link of another user, never
/// a pipe). False with `problem` set.
bool setFileMode(const QString& path, mode_t mode, QString* problem = nullptr);

/// True when a plain file stands at `path` as openPlainFile would open it (no other user's link on
/// the way, no pipe, no folder).
bool isPlainFile(const QString& path);

/// Makes the folder `path` and any missing folders above it (mode 0777 less the umask), each made
/// relative to the held folder above it; a folder reached by another user's link is refused. True
/// when the folder stands afterwards.
bool makeFolders(const QString& path, QString* problem = nullptr);

/// The names in the folder `path` (no "." or ".."), reached by trusted links only. False with
/// `problem` set when the folder cannot be listed (also a folder one may pass through but not
/// read): an empty listing is never reported for a folder that could not be read.
bool listFolder(const QString& path, QList<QByteArray>* names, QString* problem = nullptr);

/// Removes the folder `path` and everything below it, acting on held folders: a link inside goes as
/// itself, never followed. A link at `path` itself is removed as a link. True when nothing stands there.
bool removeFolderTree(const QString& path, QString* problem = nullptr);

// --- An empty folder a step made, taken back ---

/// Removes the folder `path` only when it is empty (rmdir relative to the held folder above it; a
/// link at `path` is never followed and never removed). True when nothing stands there afterwards.
bool removeEmptyFolder(const QString& path, QString* problem = nullptr);

// --- The rule below a held folder ---

/// openTrustedFolder, also telling the rule that holds below the folder: `shared` is set when the
/// walk was in a shared folder when it reached it, and `sharedOwner` to that folder's owner. A
/// trusted link leading elsewhere keeps the rule of the folder it stands in (a learner's folder
/// that is her link to another disk stays under the rule of "Res/"), whatever the path's text says.
int openTrustedFolderUnderRule(const QString& path, bool* shared, uid_t* sharedOwner, QString* problem = nullptr);

} // namespace Platform
