// Decodes arbitrary bytes as a page sound (PCM WAV, MPEG, MPEG inside RIFF, Ogg Vorbis): every input
// ends with a status or with PCM, never with a crash or a hang.
#include "audio/Decoder.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Audio::DecodeResult r = Audio::decodeBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (r.status == Audio::DecodeStatus::Ok && r.pcm.channels > 0 && r.pcm.samples.size() % r.pcm.channels != 0)
        __builtin_trap(); // whole frames only
    return 0;
}
