#pragma once
// Test seam of SafeSave: the rename that puts a finished file in place (rename(2) by default).
#include <QString>
#include <functional>

namespace Platform::SafeSaveDetail {

using RenameFunction = std::function<bool(const QString& from, const QString& to, QString* error)>;
/// Installs a rename function; an empty one brings back the real rename.
void setRenameFunction(RenameFunction f);

} // namespace Platform::SafeSaveDetail
