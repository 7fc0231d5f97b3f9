/*
 * Translates between the options store and one SettingsValues, so that the settings window never
 * handles option names or stored formats. Loading and saving mirror each other: an option stored
 * in the opposite sense is negated in both directions, and list choices travel as indexes, with -1
 * for a stored value that matches no entry. Saving also updates the running program's state.
 * Separate helpers pick the speech engine's entry.
 */
#include "core/SettingsOptions.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/VbRuntime.h"

using Lock::GetOptionFlag;
using Lock::GetOptionValue;
using Lock::SaveOptionFlag;
using Lock::SaveOptionValue;

namespace Settings {

QStringList PreviewPercentEntries()
{
    // The order must match the indexes PreviewPercentIndex returns, and saving derives the stored
    // number from these texts.
    return {QStringLiteral("100%"), QStringLiteral("75%"), QStringLiteral("50%"), QStringLiteral("25%")};
}

int PreviewPercentIndex(const QString& stored)
{
    const double v = Vb::Val(stored);
    if (v == 0 || v == 100)
        return 0;
    if (v == 75)
        return 1;
    if (v == 50)
        return 2;
    if (v == 25)
        return 3;
    return -1;
}

int RolePlayLevelIndex(const QString& stored)
{
    // Compared as text, not as a number: "01" gives -1.
    if (stored.isEmpty() || stored == u"1")
        return 0;
    if (stored == u"2")
        return 1;
    if (stored == u"3")
        return 2;
    return -1;
}

SettingsValues LoadSettingsValues()
{
    SettingsValues v;
    v.soundControl2 = GetOptionFlag(QStringLiteral("WMP"));
    // A set flag means the feature is off; SaveSettingsValues must negate the same options, or
    // each load and save would flip them.
    v.transitionOn = !GetOptionFlag(QStringLiteral("Transition"));
    v.blackBackOn = !GetOptionFlag(QStringLiteral("OptionBlackBack"));
    v.pagePreviewOn = !GetOptionFlag(QStringLiteral("OptionPagePreview"));
    v.previewPercentIndex = PreviewPercentIndex(GetOptionValue(QStringLiteral("PagePrevPrecent")));
    v.internetOnStartupOn = !GetOptionFlag(QStringLiteral("InternetOnStartup"));
    v.windowsEncodingOn = GetOptionFlag(QStringLiteral("WindowsEncoding"));
    v.checkWritingRule = GetOptionFlag(QStringLiteral("CheckAnswerWritingRule"));
    v.caseSensitive = GetOptionFlag(QStringLiteral("CheckCaseSensitive"));
    v.rolePlayLevel = RolePlayLevelIndex(GetOptionValue(QStringLiteral("OptionRolePLay")));
    v.rolePlayAudio = !GetOptionFlag(QStringLiteral("PlayRolePlayAudio"));
    v.voiceCommand = GetOptionFlag(QStringLiteral("VoiceCommand"));
    return v;
}

void SaveSettingsValues(const SettingsValues& v)
{
    SaveOptionFlag(QStringLiteral("WMP"), v.soundControl2);
    programState().UseMciSound = !v.soundControl2;
    SaveOptionFlag(QStringLiteral("Transition"), !v.transitionOn);
    SaveOptionFlag(QStringLiteral("OptionBlackBack"), !v.blackBackOn);
    SaveOptionFlag(QStringLiteral("OptionPagePreview"), !v.pagePreviewOn);
    const QStringList sizes = PreviewPercentEntries();
    // Index 1 stores "75", which loads as index 1 again; -1 fails the range check.
    if (v.previewPercentIndex >= 0 && v.previewPercentIndex < sizes.size())
        SaveOptionValue(QStringLiteral("PagePrevPrecent"), QString(sizes.at(v.previewPercentIndex)).remove(u'%'));
    SaveOptionFlag(QStringLiteral("InternetOnStartup"), !v.internetOnStartupOn);
    SaveOptionFlag(QStringLiteral("WindowsEncoding"), v.windowsEncodingOn);
    SaveOptionFlag(QStringLiteral("CheckAnswerWritingRule"), v.checkWritingRule);
    SaveOptionFlag(QStringLiteral("CheckCaseSensitive"), v.caseSensitive);
    // Levels are stored counting from one: index 2 is saved as "3".
    if (v.rolePlayLevel >= 0 && v.rolePlayLevel <= 2)
        SaveOptionValue(QStringLiteral("OptionRolePLay"), QString::number(v.rolePlayLevel + 1));
    SaveOptionFlag(QStringLiteral("PlayRolePlayAudio"), !v.rolePlayAudio);
    SaveOptionFlag(QStringLiteral("VoiceCommand"), v.voiceCommand);
    // Switching voice commands off also sets this flag; switching them on again leaves it as it
    // is.
    if (!v.voiceCommand)
        SaveOptionFlag(QStringLiteral("PlayVoiceCommands"), true);
}

QString SavedEngineName()
{
    const QString saved = GetOptionValue(QStringLiteral("SRVErsion"));
    return saved.isEmpty() ? QStringLiteral("Microsoft English (U.S.) v6.1 Recognizer") : saved;
}

int FindEngine(const QStringList& entries, const QString& name)
{
    // Only outer blanks are ignored; case and inner spacing must match.
    const QString wanted = name.trimmed();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i).trimmed() == wanted)
            return int(i);
    }
    return -1;
}

} // namespace Settings
