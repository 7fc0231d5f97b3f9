// "UserAccount.inf" records, and the stored password forms read from them.
#include "records/UserAccounts.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const Records::UserAccountRecord& r : Records::ParseAccounts(bytes)) {
        (void)Records::IsHashedAccountField(r.Password);
        if (Records::SerializeAccount(r).size() != Records::kAccountRecordSize)
            __builtin_trap();
    }
    return 0;
}
