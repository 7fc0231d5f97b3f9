#pragma once
// Small services over the operating system: registry strings, INI values, files and folders, special
// folders, drives by volume label, free space, version texts, screen size, connection state.
// None shows a window; failures come back as False, an empty text or a missing value.
#include <QString>
#include <cstdint>

class QLineEdit;

namespace Module1 {

using HKEY = intptr_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = HKEY(0x80000000u);
inline constexpr HKEY HKEY_CURRENT_USER = HKEY(0x80000001u);
inline constexpr HKEY HKEY_LOCAL_MACHINE = HKEY(0x80000002u);

bool RegOpenKeyPath(HKEY root, const QString& subKey, HKEY& key);
bool RegCreateKeyPath(HKEY root, const QString& path, const QString& subPath, HKEY& key);
/// False when the value is missing; text is then left unchanged.
bool RegQueryString(HKEY key, const QString& name, QString& text);
bool RegSetString(HKEY key, const QString& name, const QString& text);
/// 0 when a sub-key exists at the 0-based index (its name in name), 259 (no more items) otherwise.
long RegEnumSubKey(HKEY key, int index, QString& name);
bool RegCloseKeyHandle(HKEY key);

/// 1 when version1 is newer, -1 when older, 0 when equal; both come back ending in ".".
int FileVersionCompare(QString& version1, QString& version2);
/// Does nothing: the player's version is checked when a movie is played.
void CheckMediaPlayerVersion();

} // namespace Module1

namespace basCommon {

/// The value as Windows' INI reader gives it: at most 254 characters, trailing spaces removed,
/// "" when the file, section or key is missing. Read files are cached until they change on disk.
QString ReadIniValue(const QString& iniPath, const QString& section, const QString& key);
/// Writes through the same cache; false with the reason when the file cannot be written. A damaged
/// file (Platform::IniFile::damage) is kept aside beside it first (false when it cannot be), and
/// only its sound lines are written on.
bool WriteIniValue(const QString& iniPath, const QString& section, const QString& key,
                   const QString& value, QString* error = nullptr);
/// Once after WriteIniValue kept a damaged file aside: what the person should be told; else empty.
QString TakeIniFileNotice();

bool FileExists(const QString& path);
bool FolderExists(const QString& path);
/// Adds "/" when the trimmed path ends in neither "/" nor "\".
void AddBackslash(QString& path);
QString StripQuotes(const QString& text);

/// The run's private temporary folder (ending in "/").
QString GetTempFolder();
/// $XDG_DATA_HOME/quenda/ (ending in "/"), the application-data folder of learner data.
QString GetAppDataFolder();
/// There is no Windows or System folder here: both give the empty text.
QString GetWindowsFolder();
QString GetSystemFolder();

/// The first CD-ROM volume whose label begins with (or equals) the label, both upper-cased.
bool FindDriveByLabelPrefix(const QString& label, QString& driveRoot);
bool FindDriveByLabel(const QString& label, QString& driveRoot);
/// Whole megabytes free on the volume of the path; 0 when unknown.
int64_t GetDiskFreeSpace(const QString& path);

bool IsWindowsNT();

} // namespace basCommon

namespace Utils {
QString QualifyPath(const QString& path);
void SelectAllText(QLineEdit* box);
} // namespace Utils

namespace Resolution {
void StoreScreenSize();
}

namespace Module2 {
inline int16_t SavedScreenWidth = 0;
inline int16_t SavedScreenHeight = 0;
/// Nothing saves a display size, so this changes nothing.
void RestoreResolution();
} // namespace Module2

namespace Internet {
/// True when a network interface other than loopback is up with an address; flags 2 (LAN) then.
bool GetConnectionState(int32_t& flags, QString& connectionName);
}
