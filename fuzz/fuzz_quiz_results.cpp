// The learner's placement-test results ("QuizRec.qzb") and the score page made from them.
#include "records/PlacementTest.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<Records::QuizResultRecord> results = Records::ParseQuizResults(bytes);
    // Leftover bytes short of a full record must not add a result.
    if (results.size() != bytes.size() / Records::QuizResultRecord::Size)
        __builtin_trap();
    // Compares with the input itself, so a record must carry through even bytes it gives no
    // meaning to. The count check above keeps each slice within the input.
    for (int i = 0; i < results.size(); ++i)
        if (results[i].toBytes() != bytes.mid(i * Records::QuizResultRecord::Size, Records::QuizResultRecord::Size))
            __builtin_trap();
    (void)Records::BuildScorePage(results, 10);
    return 0;
}
