// Learner backups (".ndf") chosen by the learner: the check that runs before a restore.
#include "records/LearnerBackup.h"

#include <QBuffer>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    buffer.open(QIODevice::ReadOnly);
    const Records::NdfScan scan = Records::ScanNdf(buffer);
    for (const Records::NdfEntry& e : scan.entries)
        if (e.dataOffset < 0 || e.dataLength < 0 || e.dataOffset + e.dataLength > qint64(size) || e.name.isEmpty())
            __builtin_trap();
    return 0;
}
