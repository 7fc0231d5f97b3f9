// Arbitrary bytes as a sound of the pronunciation windows and of the compare-voice window: the header
// check, the waveform with its measures, the envelope and the charts built on it. No read may leave
// the input, no loop may run away, and a header that is refused draws nothing.
#include "audio/CompareVoiceChart.h"
#include "audio/PronounceGraph.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Pronounce::WaveData w = Pronounce::parseWave(bytes);
    QImage picture(64, 32, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const Pronounce::Measures m = Pronounce::drawWaveform(&picture, w, Qt::green);
    const QVector<int> e = Pronounce::envelope(w);
    if (!w.usable() && (m.timing != 0 || m.loudness != 0 || !e.isEmpty()))
        std::abort();
    if (e.size() > 39 || m.loudness < 0 || m.loudness > 32767)
        std::abort();
    const Pronounce::ChartData c = Pronounce::envelopeChart(w, &w);
    if (c.rows != e.size())
        std::abort();

    // The compare-voice chart, with the input as the model and as the recording in turn.
    const qsizetype half = bytes.size() / 2;
    for (const Audio::CompareChartData& chart : {Audio::compareVoiceChart(bytes, bytes.mid(half), true),
                                                 Audio::compareVoiceChart(bytes.mid(half), bytes, true)}) {
        if (chart.series.size() != 2 || chart.rowCount > 40)
            std::abort();
        for (const QList<int>& series : chart.series)
            if (series.isEmpty() || series.size() > chart.rowCount)
                std::abort();
    }
    for (int set = 1; set <= 3; ++set)
        if (Audio::earlierCompareChart(bytes, set).size() > 40)
            std::abort();
    return 0;
}
