// An update manifest from the update server: every name it accepts must be a plain file name.
#include "online/UpdateManifest.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto m = Online::parseUpdateManifest(text)) {
        for (const Online::UpdateFile& f : m->files)
            if (!Online::isPlainFileName(f.name) || f.size < 0 || f.sha256.size() != 32)
                std::abort();
    }
    (void)Online::verifyUpdateSignature(text, text.left(64), Online::updatePublicKey());
    return 0;
}
