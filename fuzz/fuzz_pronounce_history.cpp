// Arbitrary bytes as a pronunciation score history: at most six records, scores within 0..90, a next
// slot the ring can use, and what is written back reads back the same.
#include "audio/PronounceGraph.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QVector<int16_t> h = Pronounce::parseScoreHistory(bytes);
    if (h.isEmpty() || h.size() > 6)
        std::abort();
    for (int i = 1; i < h.size(); ++i)
        if (h[i] < 0 || h[i] > 90)
            std::abort();
    const int highest = int(h.size()) - 1;
    if ((highest < 5 && h[0] != 0) || (highest == 5 && (h[0] < 1 || h[0] > 5)))
        std::abort();
    if (Pronounce::parseScoreHistory(Pronounce::scoreHistoryBytes(h)) != h)
        std::abort();
    for (int bar = 0; bar < 5; ++bar) {
        const int slot = Pronounce::slotOfBar(h[0] ? h[0] : 1, bar);
        if (slot < 1 || slot > 5)
            std::abort();
    }
    return 0;
}
