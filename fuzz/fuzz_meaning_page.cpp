// The meaning-page composer on outside bytes: references and the page they point into come from the
// input. Composing must end without a crash and never lose the head's closing mark.
//
// Input: byte 0 is the number of 17-byte references that follow (at most 8); the rest is the page
// that every page key gives.
#include "dictionary/DictionarySearch.h"
#include "platform/CodePage.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t count = std::min<size_t>(data[0] % 9, (size - 1) / 17);
    QStringList references;
    for (size_t i = 0; i < count; ++i)
        references << Platform::decodeAnsi(QByteArrayView(reinterpret_cast<const char*>(data + 1 + 17 * i), 17));
    const QByteArray page(reinterpret_cast<const char*>(data + 1 + 17 * count), qsizetype(size - 1 - 17 * count));
    const QByteArray out = Dictionary::ComposeMeaningPage(references, [&](const QString&) { return page; });
    if (!out.contains("!--end-->"))
        std::abort();
    for (const QString& r : references) {
        Dictionary::CrossReference(r);
        Dictionary::SoundLinkName(r);
        Dictionary::RemoveSignMain(r, true);
    }
    return 0;
}
