#pragma once
// Test seams of SafeSave: the rename that puts a set's finished file in place (renameat in its held
// folder by default), and a call at each step of a save (a test ends the process there, as a kill
// would).
#include <QString>
#include <QStringList>
#include <functional>

namespace Platform::SafeSaveDetail {

using RenameFunction = std::function<bool(const QString& from, const QString& to, QString* error)>;
/// Installs a rename function; an empty one brings back the real rename.
void setRenameFunction(RenameFunction f);

enum class SaveStep {
    TempMade,    ///< the temporary file beside the target exists, empty
    HalfWritten, ///< half of the new bytes are in it
    Written,     ///< all of them, not yet renamed
    Renamed,     ///< the new file is in place
};
/// Called at each step of writeFileAtomically, and of replaceFilesTogether (its first file's temporary
/// made and half written, all written, all renamed with the old files still kept); an empty one
/// calls nothing.
void setStepFunction(std::function<void(SaveStep)> f);

/// writeFileAtomically without the calls of the step function: for the notes that journal a save
/// (JournaledMoves.h), which are no steps of it.
bool writeWithoutSteps(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace Platform::SafeSaveDetail
