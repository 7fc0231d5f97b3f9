/*
 * Holds the process-wide output volume and works on sound files directly as bytes, without
 * decoding them. A WAV or MP3 cut follows one path: read the header facts, turn milliseconds into
 * byte positions, read that range with zeros for whatever lies past the end, correct the size
 * fields in the copied header and write the result as a whole file. The text functions are plain
 * string edits that keep nothing between calls. Volume changes go through one setter, which stores
 * the packed level and then passes it on to outputs already sounding.
 */
#include "audio/AudioHelpers.h"

#include "audio/AudioDevice.h"
#include "audio/Mp3Info.h"
#include "audio/WavFile.h"
#include "core/ErrorReport.h"
#include "core/ProgramState.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <atomic>
#include <cmath>
#include <cstdlib>

namespace Audio {

namespace {
// High word right, low word left; both start at full. One atomic holds the pair, so a reader
// cannot see one channel's new level with the other's old one.
std::atomic<uint32_t> g_volume{0xFFFFFFFFu};
}

uint32_t waveOutVolume() { return g_volume.load(); }
void setWaveOutVolume(uint32_t packed)
{
    // Stored before it is applied, so an output that asks for the gain during the update gets the
    // new level.
    g_volume.store(packed);
    applyWaveOutVolume();
}
float waveOutGain()
{
    const uint32_t v = g_volume.load();
    // Outputs get a single gain, so a left/right difference is lost: right 0x8000 with left 0
    // gives about 0.5 for both.
    return float(std::max(v & 0xffff, v >> 16)) / 65535.0f;
}

} // namespace Audio

namespace Module1 {

bool IsPcmWaveFile(const QString& path)
{
    QFile f;
    if (!Platform::openPlainFile(f, path))
        return false;
    const QByteArray head = f.read(22);
    return Audio::readLe16(head, 20) == 1;
}

float GetMp3DurationMs(const QString& path)
{
    // PCM is ruled out first, so -1 (not an MP3) stays distinct from 0 (could not be measured).
    if (IsPcmWaveFile(path))
        return -1;
    MP3Info info;
    if (info.ReadMP3Info(path))
        return float(info.Frames() * info.MiliSecondPerFrame());
    return 0;
}

int32_t GetWaveVolume()
{
    const uint32_t u = Audio::waveOutVolume();
    const int32_t v = int32_t(u);
    // The sign bit is set once the right channel reaches 0x8000, so each half of the range has its
    // own formula. In the lower half 131074 is 2 × 65537, which undoes equal channels exactly:
    // 20000 on both reads as 10000. In the upper half 0xFFFFFFFF gives 32767.49, floored to 32767.
    if (v >= 0)
        return int32_t(std::nearbyint(double(v) / 131074.0));
    return int32_t(std::floor((double(u) - 131072.0) / 131070.0));
}

void SetWaveVolume(int32_t Volume)
{
    // The top of the volume bar (32767) means full volume on both channels.
    if (Volume >= 32767) {
        Audio::setWaveOutVolume(0xFFFFFFFFu);
        return;
    }
    Volume = std::max(Volume, 0);
    // Doubling maps 0..32766 to 0..65532, so even with the extra 1 on the left from 16384 upwards,
    // both values fit their 16 bits.
    const uint32_t right = uint32_t(2 * Volume);
    const uint32_t left = Volume < 16383.5 ? right : right + 1;
    Audio::setWaveOutVolume((right << 16) | (left & 0xffff));
}

QString FormatTimeMs(int32_t ms)
{
    const int32_t hours = ms / 3600000;
    // Whole seconds within the hour; fractions are cut off, not rounded. 3723450 ms gives 1 hour,
    // rest 123 and hundredths 45, so "01:02:03:45".
    const int32_t rest = (ms / 1000) % 3600;
    const int32_t hundredths = (ms % 1000) / 10;
    auto two = [](int32_t n) { return QString::number(n).rightJustified(2, u'0'); };
    return two(hours) + u':' + two(rest / 60) + u':' + two(rest % 60) + u':' + two(hundredths);
}

namespace {
QString removeAll(QString text, const QStringList& parts)
{
    // Parts go in list order, so a later part also matches text that an earlier removal has
    // joined.
    for (const QString& p : parts)
        text.remove(p);
    return text;
}
} // namespace

QString CleanTextForSpeech(QString& text)
{
    text = removeAll(text, {QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("("),
                            QStringLiteral(")"), QStringLiteral("/")});
    return text;
}

QString CleanTextForSpeech2(QString& text)
{
    text = removeAll(text, {QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("("),
                            QStringLiteral(")"), QStringLiteral("\"")});
    return text;
}

QString NormalizeSentence(const QString& text)
{
    QString s = text;
    s.replace(u'-', u' ');
    s.replace(u'/', u' ');
    // Longest run first, so one pass of each is enough for ordinary gaps: five spaces become two,
    // then one. Dashes and slashes are already spaces here and collapse too; quotes turn into
    // spaces afterwards and do not.
    s.replace(QStringLiteral("    "), QStringLiteral(" "));
    s.replace(QStringLiteral("   "), QStringLiteral(" "));
    s.replace(QStringLiteral("  "), QStringLiteral(" "));
    s.replace(u'"', u' ');
    s.remove(QStringLiteral("..."));
    return s;
}

QString StripPunctuation(const QString& text)
{
    // Only a double slash goes; a single one stays. It is last in the list, so "/./" loses its
    // full stop, becomes "//" and is then removed as well.
    return removeAll(text, {QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("!"),
                            QStringLiteral("("), QStringLiteral(")"), QStringLiteral(","),
                            QStringLiteral("."), QStringLiteral("?"), QStringLiteral("//")});
}

namespace {

/// How far past a source's end a cut may reach (the missing bytes read as 0).
constexpr int64_t kZeroTail = int64_t(4) << 20;

/// Bytes [offset, offset + count) of the file; bytes past its end are 0.
QByteArray readPadded(QFile& f, int64_t offset, int64_t count)
{
    // The result has exactly the requested length whatever the file holds, because a failed seek
    // or short read leaves the zeros in place. A negative count gives an empty array.
    QByteArray out(std::max<int64_t>(count, 0), '\0');
    if (count > 0 && offset >= 0 && offset < f.size() && f.seek(offset))
        f.read(out.data(), std::min<int64_t>(count, f.size() - offset));
    return out;
}

} // namespace

namespace {

int16_t cutWave(const QString& SourcePath, const QString& TargetPath, bool segment, int32_t AudioFrom,
                int32_t AudioTo, int16_t Trim)
{
    QFile src;
    // This return comes before the removal below, so an unreadable or very short source leaves an
    // existing target as it was.
    if (!Platform::openPlainFile(src, SourcePath) || src.size() < 500)
        return 0;
    // The old segment goes first: whatever stops the cut below, a caller never takes it for the new one.
    Platform::removeFile(TargetPath);
    const int64_t length = src.size();
    const QByteArray header = readPadded(src, 0, 44);
    const double rate = Audio::readLe32(header, 24);
    const double bits = Audio::readLe16(header, 34);

    // Position 45 is the first byte after the 44-byte header. Without a segment, everything from
    // there to the end is copied.
    int64_t first = 45, last = length; // 1-based file positions
    if (segment) {
        // A header whose rate or sample size cannot be true would place the segment anywhere.
        if (rate < 1000 || rate > 384000 || bits < 8 || bits > 32)
            return 0;
        // Rate / 1000 × bits / 8 is the bytes per millisecond of one channel. At 16000 Hz and 16
        // bits that is 32, so 1000 to 2000 ms gives a = 32044, first = 32045 and last = 64044:
        // 32000 bytes. Rounding a down to a multiple of 4 keeps the start on a 16-bit sample
        // boundary, since the header length is itself a multiple of 4.
        const int64_t a = int64_t(std::nearbyint(AudioFrom * (rate / 1000.0) * (bits / 8.0) + 44));
        first = a - (a % 4) + 1;
        last = int64_t(std::nearbyint(AudioTo * (rate / 1000.0) * (bits / 8.0) + 44));
        // Bytes past the source read as 0, but never more than a bounded stretch of them.
        last = std::min<int64_t>(last, length + kZeroTail);
    }
    // A range that ends before it starts counts as 0 and produces a file with a header and no
    // data.
    const int64_t count = std::max<int64_t>(last - first + 1, 0);
    int64_t from = first - 1; // 0-based
    int64_t n = count;
    if (Trim && count > 0) {
        // Rounded up, so an odd last byte still belongs to a 16-bit value. Trimming reads the data
        // as 16-bit whatever the header says.
        const int64_t values = (count - 1) / 2 + 1;
        const QByteArray raw = readPadded(src, from, values * 2);
        auto loud = [&raw](int64_t i) {
            const int16_t v = int16_t(uint8_t(raw[2 * i]) | (uint8_t(raw[2 * i + 1]) << 8));
            return v == -32768 || std::abs(int(v)) > 500;
        };
        const int64_t u = values - 1;
        int64_t lead = u + 1;
        for (int64_t i = 0; i <= u; ++i)
            if (loud(i)) {
                // Rounded down to an even index, so the start moves in steps of 4 bytes and keeps
                // the alignment made above.
                lead = i - (i % 2);
                break;
            }
        int64_t tail = -1;
        for (int64_t i = u; i >= 0; --i)
            if (loud(i)) {
                tail = u - (i - (i % 2));
                break;
            }
        from += 2 * lead;
        // With 10 values of which 3 to 6 are loud, lead is 2 and tail is 9 - 6 = 3, so 20 - 4 - 6
        // = 10 bytes remain: values 2 to 6.
        n = count - 2 * lead - 2 * tail;
    }
    const QByteArray data = readPadded(src, from, n);
    src.close();

    QByteArray out = header;
    // The RIFF size leaves out its own first 8 bytes: 44 + data - 8. The other header fields are
    // copied unchanged, so the format stays that of the source.
    Audio::writeLe32(out, 4, uint32_t(data.size() + 36));
    Audio::writeLe32(out, 40, uint32_t(data.size()));
    out.append(data);
    QString why;
    if (!Platform::writeFileAtomically(TargetPath, out, &why))
        Module1::ReportError(QStringLiteral("%1: %2").arg(TargetPath, why), QStringLiteral("CutWaveFile"));
    // A failed write is reported above, not returned, so the result tells a caller nothing about
    // success.
    return 0;
}

} // namespace

int16_t CutWaveFile(const QString& SourcePath, const QString& TargetPath, int32_t AudioFrom,
                    int32_t AudioTo, int16_t Trim)
{
    // Two positive times in the wrong order still count as a segment and give an empty one,
    // whereas CutSegmentFile copies the whole data for them.
    return cutWave(SourcePath, TargetPath, AudioFrom > 0 && AudioTo > 0, AudioFrom, AudioTo, Trim);
}

int16_t CutSegmentFile(const QString& SourcePath, const QString& TargetPath, int32_t AudioFrom,
                       int32_t AudioTo, int16_t Trim)
{
    return cutWave(SourcePath, TargetPath, AudioTo > AudioFrom && AudioFrom >= 0, AudioFrom, AudioTo, Trim);
}

void DrawWaveform(QImage& picture, const QString& Path, int16_t Detail, int32_t ForeColor, bool flag)
{
    Q_UNUSED(flag);
    Q_UNUSED(Detail); // every detail draws from the first data byte to the end of the file
    QFile f;
    if (picture.isNull() || !Platform::openPlainFile(f, Path))
        return;
    const int64_t length = f.size();
    const int64_t first = 45;                        // 1-based
    const int64_t last = length - (length % 4) + 1; // aligned down, plus 1
    if (last - first + 1 < 500)
        return;
    const int width = picture.width();
    const int height = picture.height();
    const double mid = height / 2.0;
    const int64_t bytesPerPixel = std::max<int64_t>(2, last / std::max(1, width));
    const int64_t samplesPerPixel = std::max<int64_t>(1, bytesPerPixel / 2);
    // Sample units per pixel of height. For a picture 100 high this is 32767 / 50 = 655, so a
    // full-scale sample reaches the edge.
    const int ampPerPixel = std::max(1, 32767 / std::max(1, height / 2));
    const QByteArray data = readPadded(f, first - 1, last - first + 1);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(ForeColor & 0xff, (ForeColor >> 8) & 0xff, (ForeColor >> 16) & 0xff));
    const int64_t samples = data.size() / 2;
    int64_t start = -1;
    double previous = mid;
    // Every tenth value is enough for the outline. Many of them share a column, and their joined
    // lines fill it with vertical strokes.
    for (int64_t i = 0; i < samples; i += 10) {
        int v = int16_t(uint8_t(data[2 * i]) | (uint8_t(data[2 * i + 1]) << 8));
        if (v == -32768)
            v = -32767;
        // Leading zeros are skipped and x counts from the first sampled value that is not zero, so
        // digital silence at the start takes no width.
        if (start < 0) {
            if (v == 0)
                continue;
            start = i;
        }
        const double y = std::nearbyint(mid - double(v) / ampPerPixel);
        const double x = double((i - start) / samplesPerPixel);
        p.drawLine(QPointF(x + 1, previous), QPointF(x + 2, y));
        previous = y;
    }
}

QString ConvertMp3ToTempWave(const QString& Path, int32_t FromMs, int32_t ToMs)
{
    MP3Info info;
    // Both values are divisors below, so zero must be turned away here.
    if (!info.ReadMP3Info(Path) || info.MiliSecondPerFrame() <= 0 || info.FramesSize() <= 0)
        return QString();
    // Starts one frame early; l is exclusive. At 24 ms per frame, 2400 to 4800 ms gives f = 99 and
    // l = 200, so 101 frames. Positions assume that every frame has the same size.
    int64_t f = int64_t(std::nearbyint(FromMs / info.MiliSecondPerFrame() - 1));
    int64_t l = int64_t(std::nearbyint(ToMs / info.MiliSecondPerFrame()));
    f = std::max<int64_t>(f, 0);
    l = std::max<int64_t>(l, f);
    QFile in;
    if (!Platform::openPlainFile(in, Path))
        return QString();
    // Frames past the file read as 0, but never more than a bounded stretch of them.
    const int64_t frameStart = info.FirstFrame() + f * info.FramesSize();
    const int64_t framesAvailable = std::max<int64_t>(0, (in.size() + kZeroTail - frameStart) / info.FramesSize());
    l = std::min<int64_t>(l, f + framesAvailable);
    // Everything before the first frame is the RIFF header that the frames keep.
    const QByteArray lead = readPadded(in, 0, info.FirstFrame());
    const int64_t frameBytes = (l - f) * info.FramesSize();
    const QByteArray frames = readPadded(in, info.FirstFrame() + f * info.FramesSize(), frameBytes);
    // Total bytes less 8, as the RIFF size field counts them: 70 bytes of lead and 1000 of frames
    // give 1062.
    const int64_t s = (frames.size() - 1) + (lead.size() - 1) - 6;
    const int64_t pad = ((s % 4) + 4) % 4;
    QByteArray out = lead + frames + QByteArray(pad, '\0');
    Audio::writeLe32(out, 4, uint32_t(s + pad));
    // Samples per frame times the frames kept, for example 1152 × 101 = 116352. Offsets 58 and 66
    // suit a header with a 30-byte format chunk and then a fact chunk, where they hold the sample
    // count and the data size.
    Audio::writeLe32(out, 58, uint32_t(std::nearbyint(double(info.SamplesPerFrame()) * frames.size()
                                                       / info.FramesSize())));
    Audio::writeLe32(out, 66, uint32_t(info.FramesSize() * (l - f)));
    // The name is fixed, so each conversion replaces the last one's file; a caller must be done
    // with it before converting again. TempFolder has to end with a separator, as none is added.
    const QString target = programState().TempFolder + QStringLiteral("temp12981.wav");
    Platform::removeFile(target);
    QString why;
    if (!Platform::writeFileAtomically(target, out, &why)) {
        Module1::ReportError(QStringLiteral("%1: %2").arg(target, why), QStringLiteral("ConvertMp3ToTempWave"));
        return QString();
    }
    return target;
}

} // namespace Module1

namespace Audio {

QString leftAloneWords(const QString& path, const QString& keeps, Platform::PathTrust trust, const QString& outcome)
{
    if (trust == Platform::PathTrust::Usable)
        return QString();
    return leftAloneWords(path, keeps, Platform::leftAloneReason(trust), outcome);
}

QString leftAloneWords(const QString& path, const QString& keeps, const QString& reason, const QString& outcome)
{
    QString p = path;
    const bool folder = p.endsWith(u'/');
    // QFileInfo::fileName is empty for a path ending in a slash, so the folder's name would be
    // missing from the message.
    while (p.endsWith(u'/'))
        p.chop(1);
    // All five texts go into one arg call, which fills them in a single pass, so a "%1" inside a
    // file name is not taken for a placeholder.
    return QStringLiteral("The %1 %2, where %3 is kept, was left alone: %4. %5 Whoever looks after this computer can "
                          "remove it from the learners' folder.")
        .arg(folder ? QStringLiteral("folder") : QStringLiteral("file"), QFileInfo(p).fileName(), keeps, reason, outcome);
}

} // namespace Audio
