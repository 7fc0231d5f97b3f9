#pragma once
// Windows names are case-insensitive; content and learner files written there keep whatever case the
// author typed. resolvePath() finds the file on disk whatever the case of each part: the exact name
// first, then a cached listing of the folder. "\" counts as "/".
#include <QString>

namespace Platform {

/// The path with every existing part spelled as on disk. Parts that do not exist are kept as given,
/// so the result is also the right path for creating the file. Never fails.
QString resolvePath(const QString& path);

/// Backslashes to slashes, without any lookup.
QString toNativeSeparators(const QString& path);

/// A folder as the start of a path: "\" turned into "/" and a "/" appended unless the text is
/// empty or already ends in one (an empty folder stays empty, never the root).
QString folderWithSlash(const QString& folder);

/// True when the text is one usable path component: not empty, not "." or "..", no "/" or "\",
/// no NUL or other control character. Names from outside (learner names, archive members) must pass.
bool isSinglePathComponent(const QString& name);

/// Forgets the cached folder listings (after files were renamed behind the resolver's back).
void clearPathCache();

} // namespace Platform
