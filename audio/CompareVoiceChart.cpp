/*
 * Builds row lists for the compare-voice chart from the bytes of wave files. The current chart
 * parses the model and, if wanted, the recording, and leaves the row layout to
 * straightEnvelopeChart(); the earlier chart works out its own byte span and walks it window by
 * window. Neither keeps state between calls.
 */
#include "audio/CompareVoiceChart.h"

#include <algorithm>
#include <cmath>

namespace Audio {

namespace {
constexpr qint64 kFirstData = 45; // the 1-based position of the first data byte
constexpr int kMaxRows = 40;
} // namespace

CompareChartData compareVoiceChart(const QByteArray& model, const QByteArray& voice, bool withVoice)
{
    const Pronounce::WaveData m = Pronounce::parseWave(model);
    // A model with nothing to show ends the chart: the recording is not read.
    const Pronounce::WaveData v = withVoice && m.usable() ? Pronounce::parseWave(voice) : Pronounce::WaveData();
    QList<const Pronounce::WaveData*> files{&m};
    if (withVoice)
        files << &v;
    return Pronounce::straightEnvelopeChart(files);
}

QList<int> earlierCompareChart(const QByteArray& file, int thisSet)
{
    QList<int> series{0};
    const Pronounce::WaveData wave = Pronounce::parseWave(file);
    if (!wave.header.drawable)
        return series;
    const int byteRate = wave.header.byteRate;
    // Positions count from 1, so 4n + 1 starts a group of four bytes: 88.2 gives n = 21 and
    // position 85.
    const auto down = [](double v) { // to 4n + 1
        const qint64 n = qint64(std::floor((v - 1) / 4.0));
        return std::max<qint64>(0, n) * 4 + 1;
    };
    double from = 0.045, to = double(file.size()) / 1000.0;
    if (thisSet == 3) {
        from = 0.001;
        to = 0.002;
    } else if (thisSet == 2) {
        from = 0.003;
        to = 0.004;
    }
    const qint64 start = std::max<qint64>(kFirstData, down(from * byteRate));
    const qint64 end = down(to * byteRate);
    if (end - start < 500)
        return series;
    const int w = Pronounce::envelopeWindowBytes(wave.header);
    // The opening 0 counts towards kMaxRows, so at most 39 windows follow it.
    for (qint64 p = start; p <= end && series.size() < kMaxRows; p += w)
        series.append(Pronounce::envelopeWindow(wave, p - kFirstData, w));
    return series;
}

} // namespace Audio
