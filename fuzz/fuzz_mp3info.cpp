// Measures arbitrary bytes as an MPEG audio file: no read may leave the input, no loop may run away.
#include "audio/Mp3Info.h"
#include "audio/WavFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    MP3Info info;
    if (info.ReadMP3InfoFromBytes(bytes)) {
        // the measured values must be usable by callers
        volatile double d = info.Duration() + info.MiliSecondPerFrame() + info.BitRate();
        (void)d;
    }
    Audio::parseWav(bytes);
    return 0;
}
