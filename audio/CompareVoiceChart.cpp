#include "audio/CompareVoiceChart.h"

#include <cmath>
#include <cstdint>

namespace Audio {

namespace {

constexpr int kHeader = 44;
constexpr int kStep = 64;
constexpr int kMaxRows = 40;

uint32_t le(const QByteArray& b, qint64 at, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        if (at + i >= 0 && at + i < b.size())
            v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
    return v;
}

/// The first channel's sample at data byte offset, on the 16-bit scale; 0 past the end.
int sampleAt(const QByteArray& wav, const EnvelopeFormat& f, qint64 offset)
{
    offset -= offset % f.blockAlign;
    const qint64 at = kHeader + offset;
    if (at + f.bitsPerSample / 8 > wav.size())
        return 0;
    if (f.bitsPerSample == 8)
        return (int(uint8_t(wav[at])) - 128) * 256;
    return int16_t(le(wav, at, 2));
}

/// The window size in bytes: a twentieth of the byte rate, rounded half to even.
int windowBytes(const EnvelopeFormat& f)
{
    return int(std::nearbyint(double(f.byteRate) / 20.0));
}

} // namespace

EnvelopeFormat envelopeFormat(const QByteArray& wav)
{
    EnvelopeFormat f;
    if (wav.size() < kHeader)
        return f;
    const uint32_t tag = le(wav, 20, 2);
    f.channels = int(le(wav, 22, 2));
    f.sampleRate = int(std::min<uint32_t>(le(wav, 24, 4), 0x7FFFFFFF));
    f.byteRate = int(std::min<uint32_t>(le(wav, 28, 4), 0x7FFFFFFF));
    f.blockAlign = int(le(wav, 32, 2));
    f.bitsPerSample = int(le(wav, 34, 2));
    f.ok = tag == 1 && (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.channels >= 1 && f.channels <= 2
           && f.blockAlign == f.channels * f.bitsPerSample / 8 && f.sampleRate > 0
           && int64_t(f.byteRate) == int64_t(f.sampleRate) * f.blockAlign && windowBytes(f) >= 1;
    return f;
}

int envelopeWindowValue(const QByteArray& wav, const EnvelopeFormat& f, qint64 start, int window)
{
    if (!f.ok || window < 0)
        return 0;
    const qint64 count = window / kStep + 1;
    const qint64 dataBytes = std::max<qint64>(0, wav.size() - kHeader);
    double sum = 0;
    // Past the end of the file every value is silence: only the values inside it are read.
    for (qint64 o = 0; o <= window && start + o < dataBytes; o += kStep) {
        const int v = sampleAt(wav, f, start + o);
        sum += v == -32768 ? 32767 : std::abs(v);
    }
    return int(std::nearbyint(sum / double(count)));
}

CompareChartData compareVoiceChart(const QByteArray& model, const QByteArray& voice, bool withVoice)
{
    CompareChartData chart;
    const QByteArray* files[2] = {&model, &voice};
    const int count = withVoice ? 2 : 1;
    for (int k = 0; k < count; ++k)
        chart.series.append(QList<int>{0}); // row 1
    chart.rowCount = 1;
    for (int k = 0; k < count; ++k) {
        const QByteArray& wav = *files[k];
        const EnvelopeFormat f = envelopeFormat(wav);
        // 1-based positions as the file is read: data from 45 to the length rounded down to 4, plus 1.
        const qint64 end = wav.size() - wav.size() % 4 + 1, start = kHeader + 1;
        if (end - start < 500 || !f.ok)
            break; // nothing more is drawn from this file on
        const int rows = int(std::min<qint64>(kMaxRows, 2 + qint64((end - start) / (double(f.byteRate) / 20.0))));
        chart.rowCount = std::max(chart.rowCount, rows);
        QList<int>& series = chart.series[k];
        const int w = windowBytes(f);
        for (qint64 p = start; p <= end; p += w) {
            if (series.size() + 1 > kMaxRows)
                break;
            series.append(envelopeWindowValue(wav, f, p - start, w));
        }
        if (series.size() > 1)
            series.last() = 0;
        // A rounded window can fit one row more than the count says: every row written shows.
        chart.rowCount = std::max(chart.rowCount, int(series.size()));
    }
    return chart;
}

QList<int> earlierCompareChart(const QByteArray& wav, int thisSet)
{
    QList<int> series{0};
    const EnvelopeFormat f = envelopeFormat(wav);
    if (!f.ok)
        return series;
    const auto down = [](double v) { // to 4n + 1
        const qint64 n = qint64(std::floor((v - 1) / 4.0));
        return std::max<qint64>(0, n) * 4 + 1;
    };
    double from = 0.045, to = double(wav.size()) / 1000.0;
    if (thisSet == 3) {
        from = 0.001;
        to = 0.002;
    } else if (thisSet == 2) {
        from = 0.003;
        to = 0.004;
    }
    const qint64 start = std::max<qint64>(kHeader + 1, down(from * f.byteRate));
    const qint64 end = down(to * f.byteRate);
    if (end - start < 500)
        return series;
    const int w = windowBytes(f);
    for (qint64 p = start; p <= end && series.size() < kMaxRows; p += w)
        series.append(envelopeWindowValue(wav, f, p - (kHeader + 1), w));
    return series;
}

} // namespace Audio
