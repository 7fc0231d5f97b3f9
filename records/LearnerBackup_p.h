#pragma once
// Internals of the backup files that tests reach: the one step that moves a file into or out of a
// learner's folder, so that a test can make a chosen move fail; and the moment Delete has looked
// at her folder, so that a test can change it then.
#include <QString>
#include <functional>

namespace Records::detail {

/// When set, every move of a restore goes through it instead of the rename.
std::function<bool(const QString& from, const QString& to)>& moveFileHook();
/// The rename a restore uses (making the target's folder first).
bool renameFile(const QString& from, const QString& to);

/// When set, called once Delete has opened and looked at a learner's folder, before it removes
/// anything.
std::function<void()>& removalLookedHook();

} // namespace Records::detail
