#pragma once
// One running copy of the program per user. The lock is a file beside the user's registry store;
// a lock whose process is gone (a crashed copy) is taken over.
#include <QString>

namespace Module1 {

/// True when this process holds the lock (taken now or earlier in this run); false when another
/// copy of the program runs for this user.
bool AcquireSingleInstance();
/// Gives the lock up (tests; the end of the process gives it up as well).
void ReleaseSingleInstance();
/// The folder of the lock file; tests point it elsewhere. Empty: the folder of the user's registry store.
void SetSingleInstanceFolder(const QString& folder);

} // namespace Module1
