#pragma once
// What a killed run leaves behind, and its removal at the next start. Only names the program
// itself makes count: the temporary file of a save ("Users.inf.Ab3dEf" beside "Users.inf", see
// SafeSave.h), and a copy made under a ".part" or ".part~" name before it is renamed into place. (The
// private temporary folders of ended runs: removeStaleTempFolders in TempFolder.h.)
#include <QString>

namespace Platform {

/// True when `fileName` (a name without its folder) is one of the program's unfinished files: a
/// save's temporary "<name>.<6 letters or digits>" beside a file of a kind the program saves
/// (".inf", ".ini", ".Cav", ".xml", ...), a template copy "<name>.xml.part", a recording
/// "<name>.wav.part", or a backup "<name>.ndf.part~". Such files are never backed up or restored.
bool isLeftoverName(const QString& fileName);

/// Removes the unfinished files (isLeftoverName) directly in `folder`; sub-folders are left alone.
/// Returns how many were removed. For the program's own folders, at start, before anything saves.
int removeLeftovers(const QString& folder);

/// A file written under an unfinished name outside the program's own folders (a backup in the
/// folder the learner chose): noted until it is finished or dropped, so that a start after a kill
/// can remove it. The notes live beside the user's settings.
void noteUnfinishedFile(const QString& path);
void forgetUnfinishedFile(const QString& path);
/// Removes the noted files that are still there (only unfinished names), and the notes.
void removeUnfinishedFiles();

} // namespace Platform
