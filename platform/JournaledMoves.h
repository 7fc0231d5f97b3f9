#pragma once
// Moving a prepared set of files into a folder so that a kill at any point leaves, after the next
// start, the folder as it was or as the set makes it: the files are made in a stage folder first;
// before the first move, a note names every move (the files put aside and the staged files moved
// in); the next start finishes what a killed run noted, or puts the folder back where finishing
// fails, and removes the working folders only once the folder is whole. A restore of a learner's
// backup is one such set, noted beside the learner's folder (".Sara.moves.<id>.json" beside "Sara",
// with its stage and aside folders, which the run makes afresh; inside "Sara" where that is her link
// to another disk, so that moves stay renames), so that the start of any machine
// user who shares the folder meets it: the user who made it finishes it, the others leave the
// folder to her. A set of files replaced together (SafeSave.h) is another, noted in the user's
// settings folder ("unfinished-moves"), where older versions noted restores too. A move back takes
// a file from its place only while the stage no longer holds it; where the note recorded the file's
// hash (a set of files replaced together), only while the place holds that very file. A restore
// records none: whatever file is in a place the restore moved one into goes back to the stage (and
// goes with it) as if it were the restored one, which is why nothing else may write into her folder
// while its note is there (hasUnfinishedMoves).
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace Platform {

class LockFile;

class JournaledMoves {
public:
    /// `folder` receives the files; `stage` holds them until they move in; `aside` receives the
    /// files they replace. All three on one file system (moves are renames).
    JournaledMoves(QString folder, QString stage, QString aside);
    ~JournaledMoves();
    JournaledMoves(const JournaledMoves&) = delete;
    JournaledMoves& operator=(const JournaledMoves&) = delete;

    /// Opens the folder (following only trusted links, SharedFolder.h) and holds it, notes the
    /// work, then makes the stage and aside folders afresh, 0700, and holds them (a start after a
    /// kill while the stage is being filled removes them). Every step acts relative to the held
    /// folders, never following a link on the way to a file: a folder swapped for a link meanwhile
    /// reaches nothing else. False, with `error` set, when the folder cannot be opened so, the note
    /// cannot be written or a working folder's name is taken: then nothing may be moved.
    bool begin(QString* error);
    /// Makes the file `relative` (parts joined by "/") in the held stage folder, with the folders on
    /// its way, and opens it for writing (mode 0666 less the umask); -1 with `error` set.
    int createStaged(const QString& relative, QString* error);
    /// The folder held open since begin() (-1 before): what the caller lists in it is what the
    /// moves act on.
    int heldFolder() const { return m_folderFd; }
    /// Notes the moves and makes them: `aside` paths (relative to the folder) go to the aside
    /// folder, then each staged file (relative to the stage) to its place (relative to the folder).
    /// On success the aside and stage folders and the note are gone. On failure `failed` names the
    /// file whose move failed (empty: the moves could not be noted and none was made) and the folder
    /// is put back; files that cannot be put back stay in the aside folder, listed in `stranded`, and
    /// the note stays so that the next start tries again.
    /// `problem` says in words why the moves could not be noted, when they could not.
    bool run(const QStringList& toAside, const QList<QPair<QString, QString>>& toPlace, QString* failed,
             QStringList* stranded, QString* problem = nullptr);
    /// Ends work that moved nothing (staging failed): the working folders and the note go.
    void abandon();

private:
    QString m_folder, m_stage, m_aside, m_note;
    int m_folderFd = -1, m_stageFd = -1, m_asideFd = -1;
    std::unique_ptr<LockFile> m_lock;
};

/// A working folder (`what`: "restore" for the stage, "replaced" for the files put aside) of moves
/// into `folder`, named afresh: ".Sara.restore~quenda.<id>" beside "Sara", or inside it where
/// `inside` (her folder is her link to another disk, so that moves stay renames). The name carries
/// the program's mark (Leftovers.h): a start removes such a folder of its user's that no note names
/// (finishUnfinishedMovesIn).
QString workingFolderFor(const QString& folder, const QString& what, bool inside);

/// At start: finishes every set of moves noted in the user's settings folder whose run has ended
/// (or, where a move fails, puts its folder back) and removes its working folders and note once its
/// folder is whole; then the locks and half-written notes killed runs left there. Returns how many
/// sets were dealt with.
int finishUnfinishedMoves();
/// How a start left a learner's folder whose restore (a set of moves into it, noted beside it) a
/// run had not finished: said to her once, by the start that ends it.
struct EndedRestore {
    enum class How {
        Finished, ///< every file of the backup is in her folder
        PutBack,  ///< it could not be finished: her folder is as it was before the restore
        NotBegun, ///< it ended while its files were being prepared: her folder was never changed
    };
    QString learner; ///< the name of her folder, as it stands
    How how = How::Finished;
};

/// The same for the sets of moves into the folders in `folder` (the learners' "Res/"), noted
/// beside them. That folder others may write is outside input: only a note this user made (its
/// lock hers or none) is acted on, and only when it reaches nothing through a link (its learner's
/// folder, its working folders, which must be hers, and the folders on the way to its files); any
/// other note, or a set this user may not finish whole, or whose run is still working, is left
/// untouched with its folder (hasUnfinishedMoves), and a lock is removed only when it is hers. A
/// file of hers that bears a note's name but is no note is set aside (its name gets
/// ".unreadable"); `setAside` receives the names of the folders it bore. Then her working folders
/// (workingFolderFor) that no note names go. Notes are opened without blocking (a pipe at a note's
/// name holds no start) and never through another user's link. `ended` receives each set this
/// start ended, its note gone, with how its folder was left; a note older versions wrote "done"
/// (whole, but not saying which way) is ended without being named there.
int finishUnfinishedMovesIn(const QString& folder, QStringList* setAside = nullptr, QList<EndedRestore>* ended = nullptr);
/// A note of unfinished moves into a folder, standing beside it (unfinishedMovesNotes).
struct UnfinishedMovesNote {
    QString fileName;        ///< the note's file name, as it stands beside the folder
    bool others = false;     ///< made by another machine user
    QString user;            ///< her login name; empty for this user's, or one who has no account now
    bool finishable = false; ///< a start finishes it: its maker's, who has an account (for a note this
                             ///< user can read, when it is one that start acts on), or this user's next
                             ///< one; else it stays until a person removes it
};
/// The notes of moves into `folder` that stand beside it and keep it closed: this user's whole notes
/// of moves into that very folder (or one she cannot read, which her next start sets aside), and
/// another user's, only where she may write both the folder beside which it stands and the folder
/// it names (judged by each folder's POSIX access list where one is set, else by its mode bits, for
/// her and the groups she is in) (elsewhere it is inert: her start could never act on it) and, when this user can read
/// it, only a whole note of moves into that folder.
QList<UnfinishedMovesNote> unfinishedMovesNotes(const QString& folder);
/// True while a set of moves into `folder` is noted beside it (unfinishedMovesNotes; its run
/// working, or left for the user who made it, or for a person to remove): nothing but that set's
/// finishing may write into the folder.
bool hasUnfinishedMoves(const QString& folder);
/// The login name of the other machine user whose noted moves into `folder` are unfinished (her
/// next start finishes them); empty when there are none, only this user's, or only those of users
/// who have no account now.
QString unfinishedMovesUser(const QString& folder);

} // namespace Platform
