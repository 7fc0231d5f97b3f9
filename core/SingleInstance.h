#pragma once
// One running copy of the program per user. The lock is a file beside the user's registry store.
// Only a copy that runs on this machine holds it: a lock whose process is gone (a crashed copy),
// one from an earlier boot or another machine (a shared home), and an empty or unreadable one are
// taken over. A lock that cannot be written does not stop the program.
#include <QString>

namespace Module1 {

enum class InstanceLock {
    Ours,      ///< this process holds the lock (taken now or earlier in this run)
    Running,   ///< another copy of the program runs on this machine for this user
    Unguarded, ///< the lock file cannot be written (full or read-only disk): nothing guards
};

InstanceLock AcquireSingleInstance();
/// Why the lock could not be written, after Unguarded.
QString SingleInstanceError();
/// Gives the lock up and removes its file (the program's end; tests).
void ReleaseSingleInstance();
/// The folder of the lock file; tests point it elsewhere. Empty: the folder of the user's registry store.
void SetSingleInstanceFolder(const QString& folder);

} // namespace Module1
