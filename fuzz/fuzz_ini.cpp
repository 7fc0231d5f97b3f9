// INI text from outside (the portable settings file, an installation's registry file).
#include "platform/IniFile.h"
#include "platform/Registry.h"

#include <QString>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Platform::IniFile ini;
    ini.parse(text);
    for (const QString& s : ini.sections()) {
        // Walks the names the parser itself reported, so the lookups below ask for keys it claims
        // to hold.
        for (const QString& k : ini.keys(s)) {
            (void)ini.value(s, k);
            if (auto raw = ini.rawValue(s, k))
                (void)Platform::Registry::decodeValue(*raw);
        }
        (void)Platform::Registry::normalizePath(s);
    }
    // Cuts at 64 UTF-16 units, possibly through a surrogate pair, so the writer also meets a value
    // the parser did not produce.
    ini.setValue(QStringLiteral("fuzz"), QStringLiteral("key"), text.left(64));
    (void)ini.toText();
    return 0;
}
