#pragma once
// The script lines of one page sound read as a role play: how many lines, where a line starts, the
// phrase list of the whole dialogue and one line's sound, times, speaker and English text. Plain
// functions over the page's objects, so the role players, the sound-script menu and the speaking
// windows read the lines alike.
#include "page/PageObjectRecord.h"

#include <QList>
#include <QString>

namespace RolePlayScript {

/// True for a script line (type 12, associate 14) of the sound WaveFileName (names trimmed).
bool isLineOf(const PageObjectRecord& o, const QString& WaveFileName);
/// The highest line number (Val of Picmask) among the sound's lines; 0 for a blank name or none.
int16_t GetMaxRolePlay(const QList<PageObjectRecord>& objects, const QString& WaveFileName);
/// The start (ms) of the first line numbered RoleNumber; 0 when none.
int32_t GetNextRoleStartTime(const QList<PageObjectRecord>& objects, int16_t RoleNumber, const QString& WaveFileName);
/// Every line's English text (after the first "//", trimmed) in page order, each followed by "/".
QString GetCnCRolePlay(const QList<PageObjectRecord>& objects, const QString& WaveFileName);

/// One line's properties; outputs are left as they were when no line carries CurrentRole.
struct LineProperties {
    QString AudioFileName;
    int32_t AudioFrom = 0, AudioTo = 0;
    int32_t PrrsonajID = 0;
    QString EnglishText;
    int32_t CurrentY = 0, CurrentHeight = 0;
};
/// The index of the first line numbered CurrentRole (-1 when none) and its properties. The playable
/// path comes from playablePath (the design folder or the book archive).
int GetCurrentAudioProperties(const QList<PageObjectRecord>& objects, const QString& MainWaveFileName,
                              int16_t CurrentRole, LineProperties& out);
/// The model sound of a line playable now: the authoring folder in design mode, else the sound
/// taken out of the book archive into the temporary member tempName ("" when it cannot be).
QString playablePath(const QString& soundName, const QString& tempName);
/// "<sound less its last 4 characters>_<from>.wav": the learner's recording of a line (no folder).
QString recordingName(const QString& soundName, int32_t from);

} // namespace RolePlayScript
