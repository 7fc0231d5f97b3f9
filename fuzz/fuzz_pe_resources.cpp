// Resource libraries come from the content media: any bytes must give resources or none, never a
// crash. Walks everything the reader offers, and also feeds the input straight to the DIB decoder.
#include "platform/PeResources.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Platform::PeResources lib = Platform::PeResources::fromBytes(bytes);
    for (const QString& name : lib.bitmapNames())
        (void)lib.bitmap(name);
    for (uint32_t id : {0u, 1u, 101u, 147u, 154u, 65535u})
        (void)lib.string(id);
    (void)Platform::dibToImage(bytes);
    return 0;
}
