#pragma once
// What a killed run leaves behind, and its removal at the next start. Only names the program
// itself makes count, never a copy a person made ("Users.inf.backup", "T2U01L01.Con.before"): the
// program's unfinished files carry a mark no person gives a file ("Users.inf~quenda.Ab3dEf", the
// temporary file of a save, see SafeSave.h; "Score.xml~quenda.part", a copy before it is renamed
// into place), and a backup written outside the program's folders is noted before it is made. (The
// private temporary folders of ended runs: removeStaleTempFolders in TempFolder.h.)
#include <QString>

namespace Platform {

/// The name of an unfinished file the program writes before it becomes `target`: the target's
/// path, the mark "~quenda." and `what` ("part", or "XXXXXX" for a temporary-file template).
QString unfinishedName(const QString& target, const QString& what = QStringLiteral("part"));

/// True when `fileName` (a name without its folder) is one of the program's unfinished files: a
/// name with the mark ("<name>~quenda.part", "<name>~quenda.<6 letters or digits>", an old file's
/// second name "<name>~quenda.old" while a set replaces it, see replaceFilesTogether), a backup
/// "<name>.ndf.part~", or what an older version left: a template copy "<name>.xml.part", a
/// recording "<name>.wav.part", and a save's temporary "<name>.<6 letters>" beside a file of a kind
/// the program saves (".inf", ".ini", ".Cav", ...) whose letters change case as no word does
/// ("xYzAbC"; "backup", "Before" or "BackUp" are a person's). Such files are never backed up or
/// restored.
bool isLeftoverName(const QString& fileName);

/// Removes this machine user's unfinished files (isLeftoverName) directly in `folder`; sub-folders
/// are left alone, and so are other users' files, the temporary files of saves that another running
/// copy has in flight (it renames them into place) and the files of a set of files another copy is
/// replacing now (it finishes them).
/// Returns how many were removed. For the program's own folders, at start, before anything saves,
/// after finishUnfinishedMoves (JournaledMoves.h) has finished what killed runs noted.
int removeLeftovers(const QString& folder);

/// A file written under an unfinished name outside the program's own folders (a backup in the
/// folder the learner chose): noted until it is finished or dropped, so that a start after a kill
/// can remove it. The notes live beside the user's settings.
void noteUnfinishedFile(const QString& path);
void forgetUnfinishedFile(const QString& path);
/// Removes the noted files that are still there (only unfinished names this user owns), and the notes.
void removeUnfinishedFiles();

} // namespace Platform
