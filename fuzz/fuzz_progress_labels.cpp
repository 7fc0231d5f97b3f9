// Page labels of a score document turned into chart labels.
#include "records/ProgressCharts.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)Records::ConvertLegends(text);
    for (int start = 0; start <= text.size() + 1; ++start)
        (void)Records::getLegensPartNumber(text, start);
    (void)Records::NumericValue(text);
    return 0;
}
