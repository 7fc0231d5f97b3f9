#pragma once
// The options the settings window shows, as the window's controls hold them, read from and written
// to the options store. No widgets here: the window copies these to and from its controls.
#include <QString>
#include <QStringList>

namespace Settings {

struct SettingsValues {
    bool soundControl2 = false;       ///< "Using Sound Control 2" chosen ("WMP")
    bool transitionOn = true;         ///< "Transition" (inverted)
    bool blackBackOn = true;          ///< "OptionBlackBack" (inverted)
    bool pagePreviewOn = true;        ///< "OptionPagePreview" (inverted)
    int previewPercentIndex = 0;      ///< "PagePrevPrecent": 0 "100%", 1 "75%", 2 "50%", 3 "25%", -1 none
    bool internetOnStartupOn = true;  ///< "InternetOnStartup" (inverted)
    bool windowsEncodingOn = false;   ///< "WindowsEncoding"
    bool checkWritingRule = false;    ///< "CheckAnswerWritingRule"
    bool caseSensitive = false;       ///< "CheckCaseSensitive"
    int rolePlayLevel = 0;            ///< "OptionRolePLay": 0..2 for levels 1..3, -1 none
    bool rolePlayAudio = true;        ///< "PlayRolePlayAudio" (inverted)
    bool voiceCommand = false;        ///< "VoiceCommand"
};

/// The entries of the preview-size list, in order.
QStringList PreviewPercentEntries();
/// The entry a stored "PagePrevPrecent" selects: 0 or absent and 100 the first, 75, 50, 25 theirs,
/// any other number none (-1).
int PreviewPercentIndex(const QString& stored);
/// The level a stored "OptionRolePLay" selects: "1" or empty 0, "2" 1, "3" 2, anything else -1.
int RolePlayLevelIndex(const QString& stored);

SettingsValues LoadSettingsValues();
/// Writes every option in the window's order and sets UseMciSound. A list with nothing chosen
/// (preview size, role-play level) leaves its stored option as it was.
void SaveSettingsValues(const SettingsValues& v);

/// The engine to select: "SRVErsion", or the default recogniser's name when that is empty.
QString SavedEngineName();
/// The index of the first entry that equals the name once both are trimmed; -1 when none does.
int FindEngine(const QStringList& entries, const QString& name);

} // namespace Settings
