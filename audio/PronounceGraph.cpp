/*
 * Reads WAV sounds into plain values and turns those into a waveform picture, loudness envelopes,
 * chart rows and practice scores. A path goes through readWaveFile and parseWave into a WaveData,
 * whose header check decides whether the later steps use it at all. Waveform and envelope both
 * fetch samples through sampleAt, so they share one scale and one bounds check. The envelope feeds
 * two charts: one scales the attempt to the model's peak, the other keeps straight values. The
 * rest handles the score history bytes, the order of its slots and the practice file names. No
 * state is kept between calls.
 */
#include "audio/PronounceGraph.h"
#include "platform/SharedFolder.h"

#include "audio/WavFile.h"
#include "core/VbRuntime.h"
#include "platform/PathResolver.h"

#include <QFile>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace Pronounce {

namespace {
// The waveform looks at the instants of the 44.1 kHz sounds the windows were made for: every tenth
// sample. The envelope reads one value every 64 data bytes.
constexpr double kWavePointsPerSecond = 4410.0;
constexpr int kEnvelopeStepBytes = 64;
// With the leading 0 row, 39 windows fill exactly the 40 rows of kMaxStraightRows, so the two
// limits belong together.
constexpr int kMaxWindows = 39;
constexpr int kMaxStraightRows = 40;
} // namespace

// The fields are filled in before anything is checked, so a rejected header still carries what was
// read. Only the first failed check is reported.
WaveHeader readWaveHeader(const QByteArray& head)
{
    WaveHeader h;
    h.formatTag = Audio::readLe16(head, 20);
    h.channels = Audio::readLe16(head, 22);
    // Capped before the conversion to int, since a stored value above 0x7fffffff would otherwise
    // turn negative.
    h.sampleRate = int(std::min<uint32_t>(Audio::readLe32(head, 24), 0x7fffffff));
    h.byteRate = int(std::min<uint32_t>(Audio::readLe32(head, 28), 0x7fffffff));
    h.blockAlign = Audio::readLe16(head, 32);
    h.bits = Audio::readLe16(head, 34);
    if (head.size() < 44)
        h.problem = QStringLiteral("the header is cut short");
    else if (h.formatTag != 1)
        h.problem = QStringLiteral("not PCM");
    else if (h.bits != 8 && h.bits != 16)
        h.problem = QStringLiteral("%1 bits per sample").arg(h.bits);
    else if (h.channels < 1 || h.channels > 2)
        h.problem = QStringLiteral("%1 channels").arg(h.channels);
    else if (h.sampleRate < 1000 || h.sampleRate > 384000)
        h.problem = QStringLiteral("a sample rate of %1").arg(h.sampleRate);
    else if (h.blockAlign != h.channels * h.bits / 8)
        h.problem = QStringLiteral("a block align of %1").arg(h.blockAlign);
    else if (int64_t(h.byteRate) != int64_t(h.sampleRate) * h.blockAlign)
        h.problem = QStringLiteral("a byte rate of %1").arg(h.byteRate);
    // Later divisions rely on this: a drawable header has a block align of 1, 2 or 4 and a byte
    // rate of at least 1000, so an envelope window is never 0 bytes long.
    h.drawable = h.problem.isEmpty();
    return h;
}

int64_t WaveData::frames() const
{
    return header.blockAlign > 0 ? dataBytes / header.blockAlign : 0;
}

int WaveData::sampleAt(int64_t frame) const
{
    // Only the first channel's bytes have to lie inside the data. A negative frame gives a
    // negative offset, which is turned away before any indexing.
    const int64_t at = frame * header.blockAlign;
    if (frame < 0 || at + header.bits / 8 > data.size())
        return 0;
    // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    if (header.bits == 8)
        return (int(uint8_t(data[at])) - 128) * 256;
    // Each byte goes through uint8_t because char may be signed and would smear its sign over the
    // other byte. FF FF reads as -1.
    return int16_t(uint8_t(data[at]) | (uint8_t(data[at + 1]) << 8));
}

int WaveData::sampleAtByte(int64_t offset) const
{
    // The division rounds down to a whole frame: with 4-byte frames, offsets 64 to 67 all read
    // frame 16.
    return header.blockAlign > 0 && offset >= 0 ? sampleAt(offset / header.blockAlign) : 0;
}

WaveData parseWave(const QByteArray& file)
{
    WaveData w;
    w.fileLength = file.size();
    w.header = readWaveHeader(file.left(44));
    // A file of 1047 bytes rounds down to 1044 and so has 1000 data bytes. A file shorter than its
    // header would give a negative count, which is held at 0.
    const int64_t aligned = w.fileLength - (w.fileLength % 4);
    w.dataBytes = std::max<int64_t>(0, aligned - 44);
    if (w.dataBytes > 0)
        w.data = file.mid(44, qsizetype(w.dataBytes));
    return w;
}

WaveData readWaveFile(const QString& path)
{
    // Her recording: only a plain file, never waited on, never through another user's link.
    QFile f;
    if (path.isEmpty() || !Platform::openPlainFile(f, path))
        return parseWave(QByteArray());
    // For a sound over the limit the file length, and with it the timing, is that of the part
    // read.
    return parseWave(f.read(kMaxSoundBytes));
}

Measures drawWaveform(QImage* picture, const WaveData& wave, const QColor& color)
{
    Measures m;
    if (!wave.usable())
        return m;
    m.timing = int32_t(std::min<int64_t>(wave.dataBytes, INT32_MAX));
    const int width = picture && !picture->isNull() ? picture->width() : 1;
    const int height = picture && !picture->isNull() ? picture->height() : 2;
    const double mid = std::nearbyint(height / 2.0);
    const int64_t frames = wave.frames();
    const int64_t columnSamples = std::max<int64_t>(1, frames / std::max(1, width));
    // Sample units per pixel: a height of 100 gives 32767 / 50 = 655, so a full-scale sample lands
    // 50 pixels from the middle.
    const int yScale = std::max(1, 32767 / std::max(1, height / 2));
    // 44100 Hz gives a step of 10 frames and 8000 Hz a step of 2. At 1000 Hz the quotient rounds
    // to 0, and without the lower limit of 1 the loop would never advance.
    const int64_t step = std::max<int64_t>(1, Vb::CLng(wave.header.sampleRate / kWavePointsPerSecond));

    QPainter p;
    if (picture && !picture->isNull()) {
        p.begin(picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(color);
    }
    double y = mid;
    bool started = false;
    int64_t startIndex = 0;
    for (int64_t i = 0; i < frames; i += step) {
        int s = wave.sampleAt(i);
        // The highest positive sample among those visited; negative peaks do not count. It is
        // taken before the silence test, so skipped frames are measured too.
        m.loudness = std::max(m.loudness, s);
        const double prevY = y;
        y = mid - std::nearbyint(double(s) / yScale);
        if (s == -32768)
            s = -32767;
        // Only exact zeros count as leading silence. Zeros after the first sound are drawn, since
        // they are part of its shape.
        if (s == 0 && !started)
            continue;
        if (!started) {
            startIndex = i;
            started = true;
        }
        // Several points can share a column: 44100 frames over 441 pixels make 100 frames per
        // column, so at a step of 10 ten lines run from the same x to x + 1.
        const double x = double((i - startIndex) / columnSamples + 1);
        if (p.isActive())
            p.drawLine(QPointF(x, prevY), QPointF(x + 1, y));
    }
    return m;
}

Measures drawWaveformFile(QImage* picture, const QString& path, const QColor& color)
{
    return drawWaveform(picture, readWaveFile(path), color);
}

int envelopeWindowBytes(const WaveHeader& header)
{
    return int(std::nearbyint(double(header.byteRate) / 20.0));
}

int envelopeWindow(const WaveData& wave, int64_t start, int windowBytes)
{
    if (!wave.header.drawable || windowBytes < 0)
        return 0;
    // Both ends count: a window of 4410 bytes takes 4410 / 64 + 1 = 69 values. The divisor stays
    // the same when the data ends early, so a window cut short reads quieter.
    const int64_t count = windowBytes / kEnvelopeStepBytes + 1;
    int64_t sum = 0;
    // Past the data every value is silence: only the values inside it are read.
    for (int64_t o = 0; o <= windowBytes && start + o < wave.dataBytes; o += kEnvelopeStepBytes) {
        const int v = wave.sampleAtByte(start + o);
        sum += v == -32768 ? 32767 : std::abs(v);
    }
    return Vb::CLng(double(sum) / double(count));
}

QVector<int> envelope(const WaveData& wave)
{
    QVector<int> out;
    if (!wave.usable())
        return out;
    const int window = envelopeWindowBytes(wave.header);
    // Data of 8820 bytes with a window of 4410 gives three windows; the third starts at the very
    // end and reads 0.
    const int64_t count = std::min<int64_t>(kMaxWindows, wave.dataBytes / window + 1);
    for (int64_t w = 0; w < count; ++w)
        out.append(envelopeWindow(wave, w * window, window));
    return out;
}

ChartData envelopeChart(const WaveData& model, const WaveData* attempt)
{
    ChartData c;
    c.series = attempt ? 2 : 1;
    if (!model.usable())
        return c;
    QVector<int> e[2];
    e[0] = envelope(model);
    if (attempt)
        e[1] = envelope(*attempt);
    const int p1 = int(e[0].size()), p2 = int(e[1].size());
    c.rows = std::max(p1, p2);
    // The peaks leave each list's last window out; index 0 is the leading 0 row.
    const auto peak = [](const QVector<int>& v) {
        int m = 0;
        for (int i = 0; i + 1 < v.size(); ++i)
            m = std::max(m, v[i]);
        return m;
    };
    const int max1 = peak(e[0]), max2 = peak(e[1]);
    // Peaks of 6000 for the model and 8000 for the attempt give 0.75. A quieter attempt is left as
    // it is, and the divisor cannot be 0 because it exceeds a peak that is at least 0.
    const double scale = max2 > max1 ? double(max1) / double(max2) : 1.0;
    for (int k = 0; k < c.series; ++k) {
        // With five windows in the longer list there are five rows: rows 1 to 3 hold its first
        // three windows, rows 0 and 4 stay 0. An unusable attempt has no windows and stays a flat
        // 0 series.
        c.values[k] = QVector<double>(c.rows, 0.0);
        const int pk = k == 0 ? p1 : p2;
        // Row i + 1 shows window i (1-based); the last two windows of a list read 0.
        for (int i = 1; i < c.rows; ++i)
            if (i < pk - 1)
                c.values[k][i] = k == 0 ? double(e[0][i - 1]) : double(float(e[1][i - 1] * scale));
    }
    return c;
}

ChartData envelopeChart(const QString& model, const QString& attempt)
{
    const WaveData m = readWaveFile(model);
    if (attempt.isEmpty())
        return envelopeChart(m, nullptr);
    if (!m.usable()) {
        ChartData c;
        c.series = 2;
        return c;
    }
    const WaveData a = readWaveFile(attempt);
    return envelopeChart(m, &a);
}

StraightChart straightEnvelopeChart(const QList<const WaveData*>& files)
{
    StraightChart chart;
    // Every series gets its first row before any file is examined, so a series the loop below
    // never reaches still has one.
    for (qsizetype k = 0; k < files.size(); ++k)
        chart.series.append(QList<int>{0}); // row 1
    for (qsizetype k = 0; k < files.size(); ++k) {
        const WaveData& w = *files[k];
        if (!w.usable())
            break; // nothing more is drawn from this file on
        // One second at 88200 bytes per second gives 20 + 2 = 22 rows, which matches the 0 row
        // plus 21 windows.
        const int64_t whole = int64_t(double(w.dataBytes) / (double(w.header.byteRate) / 20.0)) + 2;
        QList<int>& series = chart.series[k];
        series.append(envelope(w));
        if (series.size() > 1)
            series.last() = 0;
        // A rounded window can fit one row more than the whole twentieths: every row written shows.
        chart.rowCount = std::max({chart.rowCount, int(std::min<int64_t>(kMaxStraightRows, whole)), int(series.size())});
    }
    return chart;
}

ChartData olderEnvelopeChart(const QString& model, const QString& attempt)
{
    ChartData c;
    c.series = attempt.isEmpty() ? 1 : 2;
    const WaveData m = readWaveFile(model);
    // A model with nothing to show ends the chart: the attempt is not read.
    const WaveData a = c.series == 2 && m.usable() ? readWaveFile(attempt) : WaveData();
    QList<const WaveData*> files{&m};
    if (c.series == 2)
        files << &a;
    const StraightChart straight = straightEnvelopeChart(files);
    // Never below 1, so an unusable model gives one row of zeros here, whereas envelopeChart gives
    // no rows.
    c.rows = straight.rowCount;
    for (int k = 0; k < 2; ++k) {
        c.values[k] = QVector<double>(c.rows, 0.0);
        for (int i = 0; k < straight.series.size() && i < straight.series[k].size() && i < c.rows; ++i)
            c.values[k][i] = straight.series[k][i];
    }
    return c;
}

QVector<int16_t> parseScoreHistory(const QByteArray& bytes)
{
    // An odd last byte is dropped: 7 bytes hold three records.
    const int records = int(std::min<qsizetype>(bytes.size() / 2, 1 + kHistoryAttempts));
    QVector<int16_t> h(std::max(1, records), 0);
    for (int k = 0; k < records; ++k)
        h[k] = int16_t(Audio::readLe16(bytes, 2 * k));
    // Starts at 1 because element 0 is a slot number, not a score.
    for (int k = 1; k < h.size(); ++k)
        h[k] = int16_t(std::clamp<int>(h[k], 0, kMaxScore));
    const int highest = int(h.size()) - 1;
    if (highest < kHistoryAttempts)
        h[0] = 0;
    else if (h[0] < 1 || h[0] > kHistoryAttempts)
        h[0] = 1;
    return h;
}

QByteArray scoreHistoryBytes(const QVector<int16_t>& history)
{
    // Low byte first, as parseScoreHistory reads it back.
    QByteArray out;
    for (int16_t v : history) {
        out.append(char(uint16_t(v) & 0xff));
        out.append(char(uint16_t(v) >> 8));
    }
    return out;
}

double gaugeValue(int32_t model, int32_t attempt)
{
    if (model <= 0 || attempt <= 0)
        return 0;
    // The order of the two does not matter: 80000 against 100000 gives 0.8 either way, a gauge of
    // 72.
    const double r = model < attempt ? double(model) / attempt : double(attempt) / model;
    return r * kMaxScore;
}

int16_t attemptScore(double timingGauge, double loudnessGauge)
{
    // Gauges of 72 and 45 average 58.5, which is kept as 58.
    return int16_t(std::clamp(Vb::CLng((timingGauge + loudnessGauge) / 2.0), 0, kMaxScore));
}

// Slots run 1 to 5 and wrap: with next slot 3, bar 2 shows slot 5 and bar 3 shows slot 1.
int slotOfBar(int nextSlot, int bar)
{
    const int s = nextSlot + bar;
    return s < 6 ? s : s - 5;
}

// In a full history the next slot to be overwritten holds the oldest score, so next slot 3 gives
// 3, 4, 5, 1, 2.
QList<int> barSlots(int nextSlot, int highest)
{
    QList<int> out;
    for (int s = nextSlot; s <= highest; ++s)
        out << s;
    if (nextSlot >= 2)
        for (int s = 1; s <= nextSlot - 1 && s <= highest; ++s)
            out << s;
    return out;
}

QString attemptName(const QString& base, int32_t from, int n)
{
    return base + u'_' + QString::number(from) + u'_' + QString::number(n) + QStringLiteral(".wav");
}

QString scratchName(const QString& base, int32_t from)
{
    return base + u'_' + QString::number(from) + QStringLiteral("_temp.wav");
}

QString historyName(const QString& base, int32_t from)
{
    return base + u'_' + QString::number(from) + QStringLiteral(".bin");
}

QStringList practiceNames(const QString& base, int32_t from)
{
    QStringList names{historyName(base, from), scratchName(base, from)};
    // The 5 here and the 6 and 5 in slotOfBar are written out, so a change to kHistoryAttempts
    // must be made in those places too.
    for (int n = 1; n <= 5; ++n)
        names << attemptName(base, from, n);
    return names;
}

QString soundBase(const QString& currentSoundName)
{
    const QString name = currentSoundName.trimmed();
    // At least five characters are needed for something to remain after the last four are cut:
    // "a.wav" leaves "a".
    if (!Platform::isSinglePathComponent(name) || name.size() <= 4)
        return QString();
    const QString base = name.left(name.size() - 4);
    // Checked again because cutting can change what the name means: "...wav" leaves "..", the
    // parent folder.
    return Platform::isSinglePathComponent(base) ? base : QString();
}

} // namespace Pronounce
