// The placement test's question bank ("QuizBank.qzb") and the pages made from it.
#include "records/PlacementTest.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<Records::QuizBankRecord> bank = Records::ParseQuizBank(bytes);
    // The division rounds down: a trailing partial record must be dropped, and input shorter than
    // one record must give an empty bank.
    if (bank.size() != bytes.size() / Records::QuizBankRecord::Size)
        __builtin_trap();
    // Compares two written forms, not the input, so parsing may normalize bytes as long as a
    // second round changes nothing.
    for (const Records::QuizBankRecord& r : bank)
        if (Records::QuizBankRecord::fromBytes(r.toBytes().constData()).toBytes() != r.toBytes())
            __builtin_trap();
    for (int section : {1, 2, 3, 6, 7}) {
        (void)Records::BuildQuizPage(bank, 1, section, section == 7);
        // Every answer counts as right, which drives the score up; it still may not exceed the
        // number of records.
        const int score = Records::ScoreSection(bank, 1, section, [](int, int) { return true; });
        if (score < 0 || score > bank.size())
            __builtin_trap();
    }
    return 0;
}
