// Arbitrary bytes as a sound of the pronunciation windows: the header check, the waveform with its
// measures, and the envelope. No read may leave the input, no loop may run away, and a header that
// is refused draws nothing.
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
    return 0;
}
