#pragma once
// The run's private temporary folder: made inside the system temp folder with mode 0700 on first use
// and removed with its contents when the program ends. Fixed member names of the program
// ("Temp134~5.Con") live only inside it, so two users or two runs never meet.
#include <QString>

namespace Platform {

/// The folder, ending in "/"; empty only when no folder could be made (the error says why).
QString privateTempFolder();
QString privateTempFolderError();
/// Removes the folder now (also done at exit); the next call makes a new one.
void removePrivateTempFolder();
/// Removes this user's private temporary folders of runs that have ended (a killed run never
/// removes its own); those of running copies are left alone. Returns how many were removed.
int removeStaleTempFolders();

} // namespace Platform
