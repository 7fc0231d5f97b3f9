#pragma once
// Backup files (".ndf") of a learner's folder: one entry per file, no header, no check value:
// name length (32-bit signed, little-endian), the name (ANSI; "\" between the parts of a file in a
// sub-folder), data length, the bytes. Empty files are not written. A restore reads and checks the
// whole file before it changes anything, stages the files beside the folder and moves them in,
// putting the folder back as it was when a step fails; its steps are noted first, beside the
// folder, so that the next start of the user who began it finishes a restore a kill cut short
// (Platform::JournaledMoves); until then nothing else writes into the folder, and no other restore
// begins there. A backup file holding no file is refused, and a backup that would hold none writes
// no file.
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace Records {

/// One entry of a backup file.
struct NdfEntry {
    QString name;        ///< relative path, parts joined by "/"
    qint64 dataOffset = 0;
    qint64 dataLength = 0;
};

/// Reads the entries of a backup file without its data. Empty `problem` when the file holds at least
/// one entry and every entry fits: its lengths lie within the file, and its name is one or more
/// plain parts (no folder outside, no part starting with "."), each file named once.
struct NdfScan {
    QList<NdfEntry> entries;
    QString problem;
};
NdfScan ScanNdf(QIODevice& device);

/// The files a backup of the folder holds, relative paths in the order written: the folder's own
/// files by name, then each sub-folder's; hidden ones are left out, the unfinished files of killed
/// saves (Platform::isLeftoverName), and sound files ("WAV" at the end of the name) unless `withAudio`.
/// The folder is read relative to itself held open: a link in it is followed only when it is the
/// running user's or the installation's, under the rule the walk to her folder was in
/// (Platform::openTrustedFolderUnderRule: her folder her own link to another disk keeps the rule of
/// "Res/"), and only plain files and folders are listed; the folder itself another user's link
/// lists nothing.
QStringList BackupFileList(const QString& folder, bool withAudio);
/// The total size of the files a backup would write (empty files count nothing).
qint64 BackupSize(const QString& folder, bool withAudio);
/// "1023", "1 Kb", "5120 Mb": below 1024 bytes the number, then whole Kb, then whole Mb.
QString SizeText(qint64 bytes);

/// Progress of a backup or restore: the file being done (from 0) and how many there are.
using NdfProgress = std::function<void(int index, int count)>;

struct NdfResult {
    bool ok = false;
    QString problem; ///< what went wrong, naming the files concerned
    /// What a backup left out of the learner's folder, in words ("a.Cav, as it is a link another
    /// user of this computer made"): another user's links, what is no plain file and a sub-folder
    /// that could not be listed are never read.
    QStringList leftOut;
    /// What a restore did with links another user of this computer made in her folder (paths below
    /// it): taken out of it (with her files it deleted, or where a backup's file replaces one), and
    /// left alone. Said in words by RestoredLinksText.
    QStringList othersLinksReplaced;
    QStringList othersLinksLeftAlone;
    /// What a restore that deletes her files left in her folder as no plain file (a pipe, a device:
    /// never opened or moved), paths below it: her files were not all deleted. Said by
    /// RestoredLinksText.
    QStringList notPlainLeftAlone;
};
/// The sentence that tells what a backup left out, and what can be done.
QString LeftOutText(const QStringList& leftOut);

/// Why no backup of the folder can be made at all, in words, asked before a target is chosen: her
/// folder is another user's link, or cannot be opened or listed. Empty when a backup may be tried,
/// also when nothing stands at the folder's name (the caller tells that by her name). WriteBackup
/// refuses with the same words.
QString BackupRefusal(const QString& folder);

/// A folder as it stood when looked at: what a folder moved or put in its place cannot share.
struct FolderIdentity {
    bool known = false;
    quint64 device = 0;
    quint64 inode = 0;
    bool marked = false; ///< it carries the mark of a learner with a password (GuardMarkName)
    bool operator==(const FolderIdentity&) const = default;
};
/// The folder as the walk to it reaches it now (trusted links only); not `known` when it cannot be
/// held (missing, another user's link, no folder).
FolderIdentity FolderIdentityOf(const QString& folder);
/// The words for a learner's folder changed by someone else while a backup of it was being made:
/// nothing of it was backed up.
QString FolderSwappedText();

/// What stands where a backup is to be written, told before anything is asked: why nothing may be
/// written there (the folder chosen reached through another user's link, another user's link or
/// no plain file at its name), in words naming the file by its name alone, else whether a file of
/// that name would be replaced.
struct BackupTarget {
    QString problem;
    bool replaces = false;
};
BackupTarget CheckBackupTarget(const QString& target);

/// Writes the backup file (replacing it only when the whole new backup is written and read back
/// equal to its sources). Files that cannot be read, or of 2 GiB and more, fail the backup, and so
/// does a folder with no file to back up or one that could not be listed (no file is written).
/// Another user's links, what is no plain file and sub-folders that could not be listed are left
/// out, named in `leftOut`; her folder itself another user's link backs up nothing. The file is
/// written as "<target>.part~" made new in the target's folder held open (never through anything
/// standing at that name) and renamed over the target there; the target is a plain file or
/// nothing, reached by trusted links only (in a folder everyone may write, such as /tmp, another
/// user's link is never followed). A file replaced keeps its mode when it is this user's; a new
/// one gets the user's umask.
/// With `mustBe` known, the folder read is the one it names (held when her password was judged): a
/// folder swapped in at her name meanwhile is never read, and the swap is told (FolderSwappedText).
NdfResult WriteBackup(const QString& folder, const QString& target, bool withAudio, const NdfProgress& progress = {},
                      const FolderIdentity& mustBe = {});

/// Restores a checked backup into the folder (made when missing). With `replaceAll` the folder's
/// files are removed, else only those the backup replaces (a name differing only in case counts as
/// the same file). Entries that are unfinished files of killed saves are not restored. Refused,
/// nothing changed, while another restore into the folder is unfinished
/// (Platform::hasUnfinishedMoves), when her folder is another user's link, and (with `replaceAll`)
/// when a folder in it may be passed through but not listed. Her own link in its
/// place (to another disk) is restored through, the working folders kept inside it. On failure the
/// folder is as it was.
NdfResult RestoreBackup(const QString& backupPath, const NdfScan& scan, const QString& folder, bool replaceAll,
                        const NdfProgress& progress = {});
/// The same from the backup file already open (the one `scan` read), so that the file checked is
/// the file restored.
NdfResult RestoreBackup(QIODevice& backup, const NdfScan& scan, const QString& folder, bool replaceAll,
                        const NdfProgress& progress = {});
/// Opens the backup file the learner chose into `file`: a plain file only, opened without waiting
/// (a pipe chosen holds nothing), never through another user's link. Empty when it is open, else
/// why not, as a sentence for her.
QString OpenBackupFile(const QString& backupPath, QFile* file);
/// What a restore did with another user's links in her folder, and what of hers it left undeleted (no plain
/// file), in sentences; empty when it met none.
QString RestoredLinksText(const NdfResult& result);

} // namespace Records
