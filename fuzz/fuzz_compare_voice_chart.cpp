// Arbitrary bytes as the model and the learner's recording of the compare-voice chart: the envelope
// reader must stay inside the input whatever its header says, and never loop away.
#include "audio/CompareVoiceChart.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype half = bytes.size() / 2;
    Audio::compareVoiceChart(bytes, bytes.mid(half), true);
    Audio::compareVoiceChart(bytes.mid(half), bytes, true);
    for (int set = 1; set <= 3; ++set)
        Audio::earlierCompareChart(bytes, set);
    return 0;
}
