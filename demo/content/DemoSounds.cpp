// The spoken sounds of the demo edition: every dialogue line spoken by eSpeak NG, one sound per
// dialogue page made of its lines laid end to end, and one script line per dialogue line whose start
// and end are the exact places of that line in the page's sound. The page sounds come in the three
// forms the players must take: MPEG audio inside RIFF, plain MP3 and PCM WAV.
//
// Without espeak-ng the lines are the soft tones of toneWave() (with a warning); without lame every
// page sound is PCM. Either way the script lines fit their sound to the millisecond.
#include "DemoContent.h"

#include "audio/Decoder.h"
#include "audio/WavFile.h"
#include "content/BookCatalogue.h"
#include "page/PageObjectRecord.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Demo {

namespace {

constexpr int kRate = 22050;
/// Lines are padded to whole steps of 441 frames (20 ms), so every boundary is a whole millisecond.
constexpr int kStepFrames = 441;
/// A short pause after each line, inside its span.
constexpr int kPauseMs = 240;

enum class SoundForm { MpegInRiff, Mp3, Pcm };

void warn(const QString& text)
{
    std::fprintf(stderr, "demo sounds: %s\n", qPrintable(text));
}

/// Runs a program with a fixed argument list (no shell); the text, if any, goes to its input.
bool runTool(const QString& program, const QStringList& arguments, const QByteArray& input, QString* why)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start();
    if (!p.waitForStarted(10000)) {
        *why = program + QStringLiteral(": ") + p.errorString();
        return false;
    }
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(2000);
        *why = program + QStringLiteral(" did not finish");
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *why = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Mono 16-bit PCM at kRate from WAV bytes; empty when they are not a sound.
Audio::PcmBuffer monoPcm(const QByteArray& wav)
{
    Audio::DecodeResult d = Audio::decodeBytes(wav);
    if (d.status != Audio::DecodeStatus::Ok || d.pcm.isEmpty())
        return {};
    return Audio::convertPcm(d.pcm, kRate, 1);
}

/// The eSpeak NG voice of a role: the two women and the two men of the lessons sound apart.
QString voiceOf(int role)
{
    switch (role) {
    case 1: return QStringLiteral("en-us+f3");
    case 2: return QStringLiteral("en-us+m3");
    case 3: return QStringLiteral("en-us+m1");
    case 4: return QStringLiteral("en-us+f4");
    default: return QStringLiteral("en-us");
    }
}

class Speaker {
public:
    explicit Speaker(const QString& scratch) : m_scratch(scratch)
    {
        m_espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
        m_lame = QStandardPaths::findExecutable(QStringLiteral("lame"));
        if (m_espeak.isEmpty())
            warn(QStringLiteral("espeak-ng not found: the dialogue lines are tones"));
        if (m_lame.isEmpty())
            warn(QStringLiteral("lame not found: every page sound is PCM"));
    }

    bool canEncodeMp3() const { return !m_lame.isEmpty(); }

    /// The spoken line, or its tone when it cannot be spoken.
    Audio::PcmBuffer line(const DialogueLine& l)
    {
        const QString key = QString::number(l.role) + u'|' + l.english;
        if (m_cache.contains(key))
            return m_cache.value(key);
        Audio::PcmBuffer pcm;
        if (!m_espeak.isEmpty()) {
            const QString out = m_scratch + QStringLiteral("/line.wav");
            QFile::remove(out);
            QString why;
            // The text goes through the standard input, so no line of the lessons reads as an option.
            if (runTool(m_espeak, {QStringLiteral("-v"), voiceOf(l.role), QStringLiteral("-s"), QStringLiteral("150"),
                                   QStringLiteral("-w"), out, QStringLiteral("--stdin")},
                        l.english.toUtf8() + '\n', &why))
                pcm = monoPcm(readFile(out));
            else
                warn(why);
            if (pcm.isEmpty()) {
                warn(QStringLiteral("\"%1\" could not be spoken: a tone stands in").arg(l.english));
                m_espeak.clear(); // one failure is enough to know
            }
        }
        if (pcm.isEmpty())
            pcm = monoPcm(toneWave(300 + 40 * int(l.english.size()), 330 + 40 * (l.role % 4)));
        m_cache.insert(key, pcm);
        return pcm;
    }

    /// MP3 bytes of the sound, or empty (with a warning) when lame is missing or fails.
    QByteArray mp3(const Audio::PcmBuffer& pcm)
    {
        if (m_lame.isEmpty())
            return {};
        const QString in = m_scratch + QStringLiteral("/page.wav");
        const QString out = m_scratch + QStringLiteral("/page.mp3");
        QFile::remove(out);
        QString why;
        if (!Audio::writeWavFile(in, pcm, 16, &why)
            || !runTool(m_lame, {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("64"),
                                 QStringLiteral("-m"), QStringLiteral("m"), in, out},
                        {}, &why)) {
            warn(why);
            return {};
        }
        return readFile(out);
    }

private:
    QString m_scratch;
    QString m_espeak, m_lame;
    QMap<QString, Audio::PcmBuffer> m_cache;
};

/// MPEG audio wrapped the usual MPEG-in-WAV way: a 30-byte layer-III format chunk, a fact chunk
/// with the sample count and a data chunk holding the MP3 stream.
QByteArray mpegInRiff(const QByteArray& mp3, int sampleRate, uint32_t frames)
{
    QByteArray h(70, '\0');
    h.replace(0, 4, "RIFF");
    h.replace(8, 8, "WAVEfmt ");
    Audio::writeLe32(h, 16, 30);
    Audio::writeLe32(h, 20, 0x55u | (1u << 16)); // MPEG layer III, mono
    Audio::writeLe32(h, 24, uint32_t(sampleRate));
    Audio::writeLe32(h, 28, 64000 / 8);           // bytes per second at 64 kbit/s
    Audio::writeLe32(h, 32, 1u);                  // block align 1, 0 bits per sample
    Audio::writeLe32(h, 36, 12u | (1u << 16));    // extra size 12, MPEGLAYER3_ID_MPEG
    Audio::writeLe32(h, 40, 2u);                  // padding off
    Audio::writeLe32(h, 44, 576u | (1u << 16));   // block size, frames per block
    h.replace(50, 4, "fact");
    Audio::writeLe32(h, 54, 4);
    Audio::writeLe32(h, 58, frames);
    h.replace(62, 4, "data");
    Audio::writeLe32(h, 66, uint32_t(mp3.size()));
    QByteArray out = h + mp3;
    if (mp3.size() % 2)
        out += '\0';
    Audio::writeLe32(out, 4, uint32_t(out.size() - 8));
    return out;
}

QByteArray pcmWave(const Audio::PcmBuffer& pcm)
{
    const QByteArray data = pcm.bytes(0, pcm.frames());
    return Audio::canonicalWavHeader(pcm.sampleRate, pcm.channels, 16, uint32_t(data.size())) + data;
}

/// The place of dialogue line i on the page picture (pagePicture() writes line i at y = 110 + 40 i).
QRect lineArea(int i, const QString& printed)
{
    // The line ends where its printed text ends (the page picture's 20-pixel type from x 30): blank
    // paper right of the text is no object, so the learner's own notes can go there.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    const int end = 30 + int(std::ceil(QFontMetricsF(font).horizontalAdvance(printed))) + 4;
    return QRect(QPoint(26, 108 + 40 * i), QPoint(std::min(734, end), 142 + 40 * i));
}

/// Dialogue line i as a script line: its number i + 1, its speaker's place in the role play's names.
PageObjectRecord scriptLine(const DialogueLine& l, const QString& printed, int i, int speaker, const QString& sound,
                            int fromMs, int toMs)
{
    PageObjectRecord o;
    o.FileType = 1;
    o.ObjectType = 12;
    o.Associate = 14;
    const QRect r = lineArea(i, printed);
    o.Left = r.left();
    o.Top = r.top();
    o.Right = r.right();
    o.Bottom = r.bottom();
    o.Text = l.farsi + QStringLiteral("//") + l.english;
    o.PicID = sound;
    o.PicDown = QString::number(fromMs);
    o.PicMove = QString::number(toMs);
    o.Picmask = QString::number(i + 1);
    o.Color = speaker;
    o.PageObjectFont.FontName = QStringLiteral("Arial");
    o.PageObjectFont.FontSize = 12;
    return o;
}

/// A dialogue page's sound and the span of each line in it (ms, end exclusive).
struct DialogueSound {
    Audio::PcmBuffer pcm;
    QList<QPair<int, int>> spans;
};

DialogueSound buildDialogueSound(const QList<DialogueLine>& lines, Speaker& speaker)
{
    DialogueSound result;
    result.pcm.sampleRate = kRate;
    result.pcm.channels = 1;
    for (const DialogueLine& l : lines) {
        const Audio::PcmBuffer pcm = speaker.line(l);
        const int64_t first = result.pcm.frames();
        result.pcm.samples += pcm.samples;
        int64_t frames = pcm.frames() + int64_t(kRate) * kPauseMs / 1000;
        frames = (frames + kStepFrames - 1) / kStepFrames * kStepFrames;
        result.pcm.samples.resize(first + frames); // the pause and the padding are silence
        result.spans.append({int(result.pcm.msAtFrame(first)), int(result.pcm.msAtFrame(first + frames))});
    }
    return result;
}

/// A sound object that plays the whole dialogue, beside the page's heading.
PageObjectRecord wholeDialogue(const QString& sound)
{
    PageObjectRecord o;
    o.FileType = 1;
    o.ObjectType = 0;
    o.Left = 630; // inside the page area without scrolling
    o.Top = 50;
    o.Right = 662;
    o.Bottom = 82;
    o.Text = sound;
    o.PicID = QStringLiteral("Page_Sound");
    o.PicDown = QStringLiteral("Page_Sound_Down");
    o.PicMove = QStringLiteral("Page_Sound_Move");
    o.PageObjectFont.FontName = QStringLiteral("Arial");
    o.PageObjectFont.FontSize = 12;
    return o;
}

} // namespace

void addDemoSounds(const Lessons& lessons, Edition& edition)
{
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        warn(QStringLiteral("no scratch folder: the dialogue pages keep their sounds"));
        return;
    }
    Speaker speaker(scratch.path());
    for (int n = 0; n < lessons.units.size(); ++n) {
        const Unit& u = lessons.units[n];
        if (u.dialogue.isEmpty())
            continue;
        const DialogueSound sound = buildDialogueSound(u.dialogue, speaker);
        addDemoMovies(lessons, n, sound.pcm, sound.spans, kPauseMs, edition);
        // The units take the three forms in turn; PCM where no MP3 can be made.
        SoundForm form = n % 3 == 0 ? SoundForm::MpegInRiff : n % 3 == 1 ? SoundForm::Mp3 : SoundForm::Pcm;
        QByteArray bytes;
        if (form != SoundForm::Pcm) {
            const QByteArray mp3 = speaker.mp3(sound.pcm);
            if (mp3.isEmpty())
                form = SoundForm::Pcm;
            else
                bytes = form == SoundForm::Mp3 ? mp3 : mpegInRiff(mp3, kRate, uint32_t(sound.pcm.frames()));
        }
        if (form == SoundForm::Pcm)
            bytes = pcmWave(sound.pcm);

        const QString unit = u'U' + u.number;
        for (int b = 0; b < 4; ++b) {
            const QString book = BookCatalogue::edition10BookCode(b);
            const QString key = book + unit + QStringLiteral("L01");
            // The single line sounds speak too ("1" + book + unit + "S" + line number).
            for (int i = 0; i < u.dialogue.size(); ++i)
                edition.addBookMember(book, u'1' + book + unit + QStringLiteral("S%1.wav").arg(i + 1, 2, 10, QLatin1Char('0')),
                                      pcmWave(speaker.line(u.dialogue[i])));
            const QString name = u'1' + key + (form == SoundForm::Mp3 ? QStringLiteral(".mp3") : QStringLiteral(".wav"));
            edition.addBookMember(book, name, bytes);
            const QString file = key + QStringLiteral(".Con");
            QList<PageObjectRecord> objects = PageFile::decodeRecords(edition.pageMember(file));
            objects.append(wholeDialogue(name));
            for (int i = 0; i < u.dialogue.size(); ++i) {
                const int from = sound.spans[i].first, to = sound.spans[i].second;
                // As the page picture prints the line: the speaker, a colon and the English.
                const QString printed = lessons.characters.value(u.dialogue[i].role) + QStringLiteral(": ")
                                        + u.dialogue[i].english;
                // A script line already over the printed line is timed to its place in the page's sound.
                bool timed = false;
                for (PageObjectRecord& o : objects) {
                    if (o.ObjectType == OTSoundHyperlink && o.Associate == 14 && o.Solid == 0
                        && lineArea(i, printed).contains(QPoint(o.Left + 4, (o.Top + o.Bottom) / 2))) {
                        o.PicID = name;
                        o.PicDown = QString::number(from);
                        o.PicMove = QString::number(to);
                        timed = true;
                    }
                }
                if (!timed)
                    objects.append(scriptLine(u.dialogue[i], printed, i, u.speakerNumber(i), name, from, to));
            }
            // The page's role plays act the dialogue of this sound, with their own name lists.
            for (PageObjectRecord& o : objects)
                if (o.ObjectType == OTRolePlay)
                    o.Text = name + u':' + o.Text.section(u':', 1);
            edition.addPageMember(file, PageFile::encodeRecords(objects));
        }
    }
}

} // namespace Demo

namespace Demo {

QByteArray spokenDialogueWave(const QList<DialogueLine>& lines)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return toneWave(2000, 440);
    Speaker speaker(scratch.path());
    return pcmWave(buildDialogueSound(lines, speaker).pcm);
}

} // namespace Demo
