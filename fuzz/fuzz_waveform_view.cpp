// Arbitrary bytes as a WAV file through the waveform view's reader, drawing, selection, zoom,
// analysis and trim: no read may leave the input, no loop may run away.
#include "audio/WaveformView.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Audio::WaveformModel m;
    if (m.load(bytes, QStringLiteral("fuzz.wav"))) {
        m.mouseDown(1, 1000);
        m.mouseMove(1, 3000);
        m.analyze(0);
        m.analyze(1);
        m.zoom();
        m.mouseDown(2, 0);
        m.mouseMove(2, 500);
        m.restore();
    }
    const int64_t end = size > 4 ? int64_t(data[0]) * 40 + data[1] : 500;
    Audio::trimStretch(bytes, size > 4 ? data[2] : 0, end);
    return 0;
}
