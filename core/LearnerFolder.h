#pragma once
// Where the learners' folders live: "Res/<learner>/" in the program folder while it can be written,
// else under the application-data folder. The decision is made at every start and kept in the
// per-program property "Limited".
#include <QString>

namespace Module1 {

/// Finishes the restores killed runs left half done (Platform::finishUnfinishedMoves), decides the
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
/// that keeps scores gets the score templates when the folder has none. False, the error reported,
/// when the folder cannot be made; false without a word for a learner name that is not one path
/// component (the path manager refuses it).
bool MakeCurrentLearnerFolder();

/// The application-data base of the running edition: the application-data folder, the edition
/// number and its pack text, then "/" (".../quenda/102/" in edition 10, pack 2).
QString AppDataBase();

/// Copies every score template of the program folder's "res/xml/" into base + "Res/" + the
/// learner + "/", overwriting files of the same name (with `keepExisting`, only where the folder has
/// no file of that name); a file that cannot be copied is skipped. Nothing is copied for a learner
/// name that is not one path component.
void CopyDefaultUserFiles(const QString& baseFolder, const QString& learner, bool keepExisting = false);

/// True when the name (trimmed, without regard to case) is one the program itself uses beside the
/// learners' folders in "Res/": a folder of its resources or templates ("dll", "UNI", "xml", ...) or
/// one of its own files there ("Users.inf", "UserAccount.inf", "UsersPass.inf"). Such a name is never
/// a learner's.
bool IsProgramResName(const QString& name);

/// True when a folder can be made in the folder (it is made and removed again under a unique name).
bool FolderIsWritable(const QString& folder, const QString& probeName);

} // namespace Module1
