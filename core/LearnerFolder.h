#pragma once
// Where the learners' folders live: "Res/<learner>/" in the program folder while this user can make
// a folder in its "Res/", else under the application-data folder. The decision is made for each
// user at every start and kept in her per-program property "Limited", which counts only in the
// installation that made it; a file this user cannot save over is told at its save.
#include <QString>

namespace Module1 {

/// Finishes the restores and the sets of files killed runs left half done
/// (Platform::finishUnfinishedMoves, and the restores this user noted beside the learners' folders
/// of the installation and of her data folder; another user's are left to her, and a file of this
/// user's that only bears a note's name there is set aside and said; a restore this start ends is
/// said once, with how it left her folder), decides the
/// learner data folder for this run (after the edition setup) and makes the current learner's
/// folder there; then removes what killed runs left behind (RemoveProgramLeftovers).
void SetUserFolderOption();

/// Removes the unfinished files of killed runs (Platform::isLeftoverName) from the program's own
/// folders: the learners' "Res/" and the folders below it, the user's settings folder, a backup
/// left unfinished in the folder the learner chose, and the private temporary folders of ended
/// runs. Run at start, before anything of this run is saved.
void RemoveProgramLeftovers();

/// Makes the current learner's folder ("Res/<learner>/") where learner files go this run: in the
/// program folder, or under the application-data base while "Limited" is set. A learner of a book
/// that keeps scores gets the score templates when the folder has none, unless a restore into the
/// folder is still unfinished (Platform::hasUnfinishedMoves): then this copies no template into it
/// (the learner windows do not make her current then, see LearnerFolderBusyProblem, and the score
/// load writes nothing there). False, the error reported, when the folder cannot be made; false
/// without a word for a learner name that is not one path component (the path manager refuses it).
bool MakeCurrentLearnerFolder();

/// Why the learner `name` cannot be chosen or deleted now: her folder, where learner files go this
/// run, is in the middle of a restore that is still running or was left for the machine user who
/// began it (Platform::unfinishedMovesNotes). In words, naming that user; where no start will finish
/// it, what whoever looks after the computer removes (the note's file name); empty when her folder
/// is free.
QString LearnerFolderBusyProblem(const QString& name);

/// How many times this run a learner was made the one at work (MakeCurrentLearnerFolder). What was
/// kept for a learner in an earlier turn is never told to whoever has her name now: she may be a new
/// learner of a removed one's name.
quint64 CurrentLearnerTurn();

/// Why a file at `path` cannot be saved for the current learner: her folder, made or found this run
/// when she became current (MakeCurrentLearnerFolder), is gone (she was deleted in another copy of
/// the program, or it was removed by hand). Nothing may make her folder again then. Empty when the
/// path lies outside her folder or her folder is there.
QString DeletedLearnerProblem(const QString& path);

/// The application-data base of the running edition: the application-data folder, the edition
/// number and its pack text, then "/" (".../quenda/102/" in edition 10, pack 2).
QString AppDataBase();

/// The folder of the books' score templates: the program folder's "res/xml/" (inside the
/// installation's learners' folder, which other users may write), ending in "/".
QString ScoreTemplateFolder();

/// The score templates, listed on the held template folder (no link of another user followed):
/// the names standing there, by name, hidden ones and folders left out. A name may still be a link or
/// a pipe; reading it through Platform::readPlainFile leaves such a template alone. False with
/// `leftAlone` set (in words, "it is a link another user of this computer made") when the folder
/// itself is left alone; true with no names when there is no template folder.
bool ListScoreTemplates(QStringList* names, QString* leftAlone = nullptr);

/// The sentence that tells that the score document `document` was not given to `learner` because
/// its template was left alone (`why`: "it is a pipe ..."). Names no path.
QString TemplateLeftAloneText(const QString& learner, const QString& document, const QString& why);
/// The sentence that tells that no score document was given to `learner` because the folder of the
/// templates was left alone (`why` as above).
QString TemplateFolderLeftAloneText(const QString& learner, const QString& why);
/// Why no score document is written at `path` in a learner's folder: what stands at its name there
/// is another user's link or no plain file (a pipe), in words ("it is a link another user of this
/// computer made"); empty when one may be written there.
QString ScoreDocumentPlaceLeftAlone(const QString& path);
/// The sentence that tells that the score document `document` was not given to `learner` because
/// what stands at its name in her folder was left alone (`why` as above). Names no path.
QString ScoreDocumentLeftAloneText(const QString& learner, const QString& document, const QString& why);

/// Copies every score template of the program folder's "res/xml/" into base + "Res/" + the
/// learner + "/", overwriting files of the same name (with `keepExisting`, only where the folder has
/// no file of that name). Each template is read through the shared-folder layer and saved (a new
/// file takes the user's umask); a template left alone (another user's link, a pipe) is not copied
/// and is named in the sentences returned (TemplateLeftAloneText), and so is a document whose name in
/// the learner's folder holds another user's link or a pipe (ScoreDocumentLeftAloneText): nothing is
/// written there. Nothing is copied for a learner
/// name that is not one path component.
QStringList CopyDefaultUserFiles(const QString& baseFolder, const QString& learner, bool keepExisting = false);

/// The one form of a learner's name, wherever it is stored or compared (the learner list, her folder,
/// her password key, her account, the names of her backups): blanks trimmed, each letter in the
/// form code page 1256 stores (Platform::storedLetters), so that the list file holds it as typed.
/// What a learner is shown is Platform::shownName of it.
QString LearnerName(const QString& name);

/// The learner's folder below `base` + "Res/": the folder of LearnerName(name), spelled as on disk
/// where it exists (the path is given whether it exists or not). A folder of the same learner whose
/// name has the other yeh form (made before names had one form) becomes hers: it is renamed,
/// or, when her folder is there already, what it lacks is moved into it (a file her folder holds
/// only as the program's untouched template is replaced); what cannot be moved stays where it is.
QString LearnerFolderIn(const QString& base, const QString& name);

/// True when the name (trimmed, without regard to case) is one the program itself uses beside the
/// learners' folders in "Res/": a folder of its resources or templates ("dll", "UNI", "xml", ...),
/// one of its own files there ("Users.inf", "UserAccount.inf", "UsersPass.inf", and the lock
/// "Learners.lock" of those three), or the folder a deleted learner's leftover files are kept in
/// (IsDeletedLearnerFolderName). Such a name is never a learner's.
bool IsProgramResName(const QString& name);

/// The name a deleted learner's folder is kept under when something the program did not make stays
/// in it: `folder` (her folder's name or path) followed by " [deleted]", or " [deleted n]" for the
/// n-th (n >= 2) kept beside others. The one place that spells it.
QString DeletedLearnerFolderName(const QString& folder, int n = 1);
/// True when the name (trimmed) has the form DeletedLearnerFolderName makes, compared without regard
/// to case as learner names are ("Sara [deleted]", "sara [DELETED 3]"). No learner takes such a name:
/// she would be given the files kept there.
bool IsDeletedLearnerFolderName(const QString& name);

/// True when a folder can be made in the folder (it is made and removed again under a unique name).
bool FolderIsWritable(const QString& folder, const QString& probeName);

} // namespace Module1
