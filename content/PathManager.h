#pragma once
// Where every content and learner file lives. Nothing else in the program knows the folder layout:
// callers hand over a bare file name and get the full path back.
#include <QString>
#include <cstdint>

namespace Module1 {

/// The full path of a file from its bare name, chosen by the name's last three characters (upper-
/// cased), whether it lies on the content media and, for sounds and movies, its kind (-3 shared
/// sound, -2 book sound, -1 learner recording, 0 book movie, 1 shared movie; 0 for every other file).
/// Learner files move to the application-data folder while the property "Limited" is set.
/// Every existing part of the path is spelled as on disk, so the result opens whatever the case.
/// Empty when a rule gives no path: an unknown kind, a file name that is not one path component,
/// or a learner name (`CurrentUser`) that is not one path component.
QString PathManager(const QString& fileName, bool fromMedia, int16_t kind);

/// The folder the content is read from (`MediaFolder`), ending in "/". While no media folder is
/// set (a pack without a copy folder of its own, before its first book finds one) it is the
/// program folder, whatever folder a person started the program from.
QString MediaFolderPath();

/// The extension (without its dot) of page and answer files: 1 "Con", 2 "var", 3 "Can", 4 "Cav";
/// empty for any other index.
QString GetUserFileExt(uint8_t index);

/// Why a learner name cannot name the learner's folder; empty when it can. The name must be one
/// path component: not empty, not "." or "..", no separator, no control character; and not a name
/// of the program's own beside the learners' folders (`IsProgramResName`).
QString LearnerNameProblem(const QString& name);

/// The property "Limited" of the running edition; cached until the registry store changes.
bool LimitedMode();

} // namespace Module1
