/*
 * Builds a book's XML score template from its page files and fills in the lengths of its sounds.
 * CreateXMLFile makes the document, AddExercises adds exercise pages with their question counts,
 * FillSoundLengths writes sound lengths, and SaveDocument puts the result on disk. The document
 * passed from call to call is the only shared state, and ModuleXML does the edits in its tree.
 * AddExercises works on runs of files with the same unit and page letter, so its list should be
 * sorted that way. FillSoundLengths fills only sound entries it can already find, so those have to
 * be in the document first.
 */
#include "packer/ScoreTemplate.h"

#include "audio/Mp3Info.h"
#include "audio/WavFile.h"
#include "page/PageObjectRecord.h"
#include "platform/CodePage.h"
#include "platform/PathResolver.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"
#include "records/ModuleXML.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace ScoreTemplate {
namespace {

QString patternOf(const QString& bookCode, const char* letters, const char* extension)
{
    QStringList parts;
    for (const char* l = letters; *l; ++l)
        parts << bookCode + QStringLiteral("U??") + QChar::fromLatin1(*l) + QStringLiteral("*.")
                     + QString::fromLatin1(extension);
    return parts.join(u';');
}

// An empty field is not set either; one blank is enough to make it set.
bool isSet(const QString& field)
{
    for (QChar c : field)
        if (c != QChar(0))
            return true;
    return false;
}

// Failure shows only in problem, which must be empty on entry; the bytes alone do not tell an
// unreadable file from an empty one.
QByteArray fileBytes(const QString& path, QString* problem)
{
    QByteArray bytes;
    Platform::readPlainFile(path, &bytes, problem);
    return bytes;
}

// The questions gathered from one run of neighbouring files that share unit and page letter, held
// until the run ends.
struct Group {
    QString unit;       ///< "U01"
    QString letter;     ///< "L", upper-cased
    QStringList paths;  ///< in order of first occurrence
    // Runs parallel to paths: counts[i] belongs to paths[i], so both must grow together.
    QList<int> counts;
    // Check box texts already counted. The set covers the whole group, so a text met again under
    // another exercise path is not counted there.
    QSet<QString> questions;
};

void writeGroup(QDomDocument& doc, const QString& rootTag, const Group& g, PageSaving saving, Exercises& out)
{
    // "U01" becomes "Unit01".
    const QString unitName = QStringLiteral("Unit") + g.unit.right(2);
    for (qsizetype i = 0; i < g.paths.size(); ++i) {
        // The page count is a 16-bit number and is capped; the total and the value written below
        // keep the full count.
        const int16_t count = int16_t(std::min(g.counts[i], 32767));
        if (saving == PageSaving::SaveOpenBook)
            ModuleXML::AddExercisePage(doc, unitName, g.paths[i], count);
        else
            ModuleXML::AppendExercisePage(doc, unitName, g.paths[i], count);
        out.total += g.counts[i];
        QString value = QStringLiteral("0,0,") + QString::number(g.counts[i]);
        // The address is the root tag, the unit and the exercise path run together, such as
        // "<Book><Unit01><L01>". For 12 questions the value is "0,0,12".
        ModuleXML::MSXmlAction(doc.childNodes(), rootTag + QStringLiteral("<") + unitName + QStringLiteral(">") + g.paths[i],
                               value, ModuleXML::ActionWrite);
    }
}

} // namespace

QString AnswerKeyPattern(const QString& bookCode)
{
    return patternOf(bookCode, "LZFCSPWG", "can");
}

QString SoundPagePattern(const QString& bookCode)
{
    return patternOf(bookCode, "LZSPW", "con");
}

QDomDocument CreateXMLFile(const QString& rootTag, const QDateTime& now)
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    // The root tag is passed around in angle brackets for use in addresses, but an element name
    // must not contain them.
    QDomElement root = doc.createElement(ModuleXML::StripAngleBrackets(rootTag));
    root.setAttribute(QStringLiteral("Version"), QStringLiteral("1.00"));
    root.setAttribute(QStringLiteral("Date"), now.date().toString(QStringLiteral("M/d/yyyy")));
    root.setAttribute(QStringLiteral("Time"), now.time().toString(QStringLiteral("h:mm:ss AP")));
    doc.appendChild(root);
    return doc;
}

Exercises AddExercises(QDomDocument& doc, const QString& rootTag, const QString& folder, const QStringList& names,
                       const std::function<void(const QString&)>& groupStarted, PageSaving saving)
{
    Exercises out;
    const QString dir = Platform::folderWithSlash(folder);
    Group group;
    bool open = false;
    for (const QString& name : names) {
        const QString path = Platform::resolvePath(dir + name);
        // QFileInfo gives size 0 for a missing file as well, so both kinds are skipped without an
        // error and without starting a group.
        if (QFileInfo(path).size() == 0)
            continue;
        // Fixed positions that assume a two-character book code: "ABU01L05.can" gives unit "U01"
        // and letter "L".
        const QString unit = name.mid(2, 3).toUpper(), letter = name.mid(5, 1).toUpper();
        // Compared only with the group before, so a unit and letter that come back later in an
        // unsorted list start a second group with counts from zero.
        if (!open || unit != group.unit || letter != group.letter) {
            if (open)
                writeGroup(doc, rootTag, group, saving, out);
            group = Group{unit, letter, {}, {}, {}};
            open = true;
            // Called before the file is read, so an unreadable file can still open a group.
            if (groupStarted)
                groupStarted(name);
        }
        QString problem;
        const QByteArray bytes = fileBytes(path, &problem);
        if (!problem.isEmpty()) {
            out.invalid << QStringLiteral("%1 cannot be read: %2").arg(path, problem);
            continue;
        }
        for (const PageObjectRecord& r : PageFile::decodeRecords(bytes)) {
            const bool textBox = r.ObjectType == OTTextbox, checkBox = r.ObjectType == OTCheckBox;
            if (!textBox && !checkBox)
                continue;
            const QString exercise = trimField(r.PicID), text = trimField(r.Text);
            if (exercise.isEmpty() || text.isEmpty() || !isSet(r.Text)) {
                out.invalid << (textBox ? QStringLiteral("invalid text box error: ") : QStringLiteral("invalid Check box error: "))
                                   + QStringLiteral("\r\n") + path;
                // A box without its text is still a question of its exercise and counts; one
                // without an exercise path names no element to count it in.
                if (exercise.isEmpty())
                    continue;
            }
            qsizetype at = group.paths.indexOf(exercise);
            if (at < 0) {
                group.paths << exercise;
                group.counts << 0;
                at = group.paths.size() - 1;
            }
            // Each text box is a question of its own, while check boxes with the same text are
            // choices of one: three boxes with text "5" add 1.
            if (textBox) {
                ++group.counts[at];
            } else if (!group.questions.contains(text)) {
                group.questions.insert(text);
                ++group.counts[at];
            }
        }
    }
    // No later file follows to push out the last group, so it is written here; with no usable file
    // there is none.
    if (open)
        writeGroup(doc, rootTag, group, saving, out);
    return out;
}

qint64 SoundLengthMs(const QString& path, QString* problem)
{
    // Lets each failing path set the reason, if one is wanted, and return -1, which no measured
    // length can be mistaken for.
    auto fail = [&](const QString& why) {
        if (problem)
            *problem = why;
        return qint64(-1);
    };
    QByteArray bytes;
    if (QString why; !Platform::readPlainFile(path, &bytes, &why))
        return fail(why);
    const Audio::WavInfo wav = Audio::parseWav(bytes);
    MP3Info mp3;
    if (wav.isRiffWave) {
        if (!wav.valid)
            return fail(wav.problem);
        // With MPEG audio inside the wave file, the length comes from the frames of the data
        // chunk, not from the header's byte rate.
        if (wav.formatTag == 0x55 || wav.formatTag == 0x50) {
            if (!mp3.ReadMP3InfoFromBytes(bytes.mid(wav.dataOffset, wav.dataSize)))
                return fail(QStringLiteral("no MPEG audio frame in the wave data"));
            return qRound64(mp3.Duration());
        }
        if (wav.byteRate <= 0)
            return fail(QStringLiteral("the wave header gives no byte rate"));
        // Multiplying first keeps the milliseconds: 22050 bytes at 44100 a second give 500, where
        // dividing first would give 0. Fractions are cut off here but rounded for MPEG.
        return wav.dataSize * 1000 / wav.byteRate;
    }
    if (!mp3.ReadMP3InfoFromBytes(bytes))
        return fail(QStringLiteral("neither a wave file nor MPEG audio"));
    return qRound64(mp3.Duration());
}

QStringList FillSoundLengths(QDomDocument& doc, const QString& rootTag, const QString& folder,
                             const QStringList& names, const std::function<QString(const QString&)>& soundPath)
{
    QStringList errors;
    const QString dir = Platform::folderWithSlash(folder);
    for (const QString& name : names) {
        const QString path = Platform::resolvePath(dir + name);
        if (QFileInfo(path).size() == 0)
            continue;
        QString problem;
        const QByteArray bytes = fileBytes(path, &problem);
        if (!problem.isEmpty()) {
            errors << QStringLiteral("%1 cannot be read: %2").arg(path, problem);
            continue;
        }
        for (const PageObjectRecord& r : PageFile::decodeRecords(bytes)) {
            if (r.ObjectType != OTSound || !r.Text.toUpper().contains(QStringLiteral("WAV")))
                continue;
            QString sound = trimField(r.Text);
            // The unit is read one place further on than in a page name, as sound names carry a
            // leading "1": "1ABU01L05.wav" gives "<Unit01>".
            const QString unitPath = rootTag + QStringLiteral("<Unit") + sound.mid(4, 2) + u'>';
            QString value;
            // This read only proves that the entry exists; the value it returns is overwritten
            // with the measured length.
            if (!ModuleXML::MSXmlActionWave(doc.childNodes(), unitPath, sound, value, ModuleXML::ActionReadField4)) {
                errors << name + QStringLiteral(" File Not Found:") + r.Text;
                continue;
            }
            // Without a soundPath function no file is found, and each sound ends up as an error
            // line.
            const QString file = soundPath ? soundPath(sound) : QString();
            const qint64 length = file.isEmpty() ? -1 : SoundLengthMs(file, &problem);
            if (length < 0) {
                errors << name + QStringLiteral(" cannot measure ") + sound + QStringLiteral(": ")
                              + (file.isEmpty() ? QStringLiteral("the file cannot be found") : problem);
                continue;
            }
            value = QString::number(length);
            ModuleXML::MSXmlActionWave(doc.childNodes(), unitPath, sound, value, ModuleXML::ActionWriteField4);
        }
    }
    return errors;
}

bool SaveDocument(const QDomDocument& doc, const QString& path, QString* error)
{
    if (!Platform::writeFileAtomically(path, doc.toByteArray(1), error))
        return false;
    // The saved file may be new in its folder, so cached lookups are dropped, but only after a
    // successful write.
    Platform::clearPathCache();
    return true;
}

bool WriteErrorLog(const QString& path, const QStringList& lines, QString* error)
{
    // An empty list still writes the file, with nothing in it, so an earlier log does not linger.
    QByteArray all;
    for (const QString& l : lines)
        all += Platform::toAnsi(l) + "\r\n";
    return Platform::writeFileAtomically(path, all, error);
}

} // namespace ScoreTemplate
