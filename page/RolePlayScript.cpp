/*
 * Reads the script lines of one sound out of a page's object list. isLineOf picks the lines,
 * lineNumber gives their order number and englishOf cuts out the English half of the text; the
 * public functions scan the list from the start at each call and leave it unchanged. Only
 * playablePath reaches outside, to the design folder or the book archive.
 */
#include "page/RolePlayScript.h"

#include "content/JoinedArchive.h"
#include "content/PathManager.h"
#include "core/ProgramState.h"
#include "core/VbRuntime.h"

#include <QFile>
#include <cmath>

using Vb::CLng;
using Vb::Val;

namespace RolePlayScript {

namespace {
int16_t lineNumber(const PageObjectRecord& o)
{
    const double v = Val(o.Picmask);
    if (!std::isfinite(v) || v > 32767 || v < -32768)
        return 0;
    return int16_t(std::lround(v));
}
QString englishOf(const QString& text, bool& found)
{
    // Only the first "//" divides, so a later one stays in the English text. The flag tells a line
    // without a divider from one whose English half is empty.
    const qsizetype at = text.indexOf(QStringLiteral("//"));
    found = at >= 0;
    return found ? text.mid(at + 2).trimmed() : QString();
}
} // namespace

bool isLineOf(const PageObjectRecord& o, const QString& WaveFileName)
{
    return o.ObjectType == OTSoundHyperlink && o.Associate == OTScript
           && trimField(o.PicID) == WaveFileName.trimmed();
}

int16_t GetMaxRolePlay(const QList<PageObjectRecord>& objects, const QString& WaveFileName)
{
    // Without this, a blank name would match script lines whose PicID is blank.
    if (WaveFileName.trimmed().isEmpty())
        return 0;
    int16_t most = 0;
    for (const PageObjectRecord& o : objects)
        if (isLineOf(o, WaveFileName))
            most = std::max(most, lineNumber(o));
    return most;
}

int32_t GetNextRoleStartTime(const QList<PageObjectRecord>& objects, int16_t RoleNumber, const QString& WaveFileName)
{
    // The first match in list order wins when two lines share a number. A result of 0 can also be
    // a line that really starts at 0.
    for (const PageObjectRecord& o : objects)
        if (isLineOf(o, WaveFileName) && lineNumber(o) == RoleNumber)
            return CLng(Val(o.PicDown));
    return 0;
}

QString GetCnCRolePlay(const QList<PageObjectRecord>& objects, const QString& WaveFileName)
{
    QString list;
    for (const PageObjectRecord& o : objects) {
        if (!isLineOf(o, WaveFileName))
            continue;
        bool found = false;
        const QString english = englishOf(trimField(o.Text), found);
        // A line without "//" adds nothing, while one with nothing after it still adds a bare "/".
        // Two lines "a // Hello" and "b // Bye" give "Hello/Bye/".
        if (found)
            list += english + u'/';
    }
    return list;
}

QString playablePath(const QString& soundName, const QString& tempName)
{
    const ProgramState& s = programState();
    const QString name = soundName.trimmed();
    if (name.isEmpty())
        return QString();
    if (s.DesignMode)
        return Module1::PathManager(name, true, -2);
    // Joined without a separator, so TempFolder must end in one.
    const QString target = s.TempFolder + tempName;
    // The archive is asked for the name without its extension, "talk" for "talk.wav". The lower
    // bound of 0 matters because left() returns the whole string for a negative count.
    return Module1::ExtractFileFromJoined(name.left(std::max<qsizetype>(0, name.size() - 4)), target,
                                          s.IndexFileName, s.JoinedFileName, true)
        .trimmed();
}

QString recordingName(const QString& soundName, int32_t from)
{
    // "talk.wav" from 1500 becomes "talk_1500.wav". The name is not trimmed here, so trailing
    // blanks would count among the four characters cut.
    return soundName.left(std::max<qsizetype>(0, soundName.size() - 4)) + u'_' + QString::number(from)
           + QStringLiteral(".wav");
}

int GetCurrentAudioProperties(const QList<PageObjectRecord>& objects, const QString& MainWaveFileName,
                              int16_t CurrentRole, LineProperties& out)
{
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const PageObjectRecord& o = objects.at(i);
        if (!isLineOf(o, MainWaveFileName) || lineNumber(o) != CurrentRole)
            continue;
        // Outside design mode this takes the sound out of the archive at each call, under the same
        // temporary name.
        out.AudioFileName = playablePath(MainWaveFileName, QStringLiteral("Temp134~2.wav"));
        out.AudioFrom = CLng(Val(o.PicDown));
        out.AudioTo = CLng(Val(o.PicMove));
        out.PrrsonajID = o.Color;
        out.CurrentY = o.Top;
        out.CurrentHeight = o.Bottom - o.Top;
        bool found = false;
        const QString english = englishOf(trimField(o.Text), found);
        // For a line without "//", EnglishText keeps what the caller passed in.
        if (found)
            out.EnglishText = english;
        // The index fits the list only as long as its objects are not added, removed or reordered.
        return int(i);
    }
    return -1;
}

} // namespace RolePlayScript
