#pragma once
// The options store and the per-program properties: the registry store under HKEY_CURRENT_USER, or
// the portable INI file in PortableMode. Values are texts; a flag reads True only for "TRUE" in any
// case. Both back ends are held in memory and written through at once.
#include <QString>
#include <cstdint>

namespace Lock {

bool GetOptionFlag(const QString& option);
QString GetOptionValue(const QString& option);
/// A save that fails is told to the person (once until a save succeeds again); the registry store
/// keeps the value for the rest of the run.
void SaveOptionFlag(const QString& option, bool value);
void SaveOptionValue(const QString& option, const QString& value);

/// The run-from-hard mode and the copy folders ("RunFromHard", "HardPath1", ...) are saved with
/// the installation they were chosen in ("Installation" beside them); "Limited", decided at every
/// start, with the installation it was decided in ("LimitedInstallation"), and read only there.
void SaveProgramProperty(int32_t program, const QString& property, const QString& value);
/// A value the user's key lacks is the installation's (its machine-wide key). The installation's
/// run-from-hard mode and copy folders are the installation's own on every start: the user's count
/// only where they were chosen in this installation or where the installation holds none. Reading
/// never writes to the user's file.
bool GetProgramPropertyFlag(int32_t program, const QString& property);

/// Saves made while one lives (a window's OK) tell at most one failure, when the last group ends.
class SaveGroup {
public:
    SaveGroup();
    ~SaveGroup();
    SaveGroup(const SaveGroup&) = delete;
    SaveGroup& operator=(const SaveGroup&) = delete;
};

/// Tells the person, once, what the registry store has to say about the user's settings file (a
/// damaged file kept aside before it was written anew). The saves here call it themselves.
void TellSettingsFileNotice();

/// ResourceDllName less its last four characters, trimmed.
QString OptionsKeyName();
/// "SoftWare\QuendaRadarivaProps\" & program & pack text & "\".
QString ProgramKeyName(int32_t program);
/// The INI section names of portable mode.
QString PortableOptionsSection();
QString PortablePropertySection(int32_t program);

/// The six options stored inverted: True switches the feature off.
bool IsInvertedOption(const QString& option);
/// Reads a feature that an inverted option switches off: on while the option is not "True".
bool IsFeatureOn(const QString& invertedOption);

} // namespace Lock

namespace Module1 {
/// The property's text, read as GetProgramPropertyFlag reads it.
QString GetProgramProperty(int32_t program, const QString& property);
} // namespace Module1
