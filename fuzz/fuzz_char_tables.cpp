// Glyph-table file "CharMicrosoft.bin": outside input read at start-up, then used to shape text.
#include "controls/FarsiShaper.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Module3::FarsiGlyphTableRecord record;
    if (Module3::ParseCharTables(bytes, record)) {
        Module3::SetCharTables(record);
        // Shape the file's own bytes as text: every code, in every font, meets the tables.
        const QByteArray text = bytes.left(300);
        for (const char* font : {"Vajeh", "Tarkib", "Parwin", "Flash"})
            Module3::ShapeFarsiText(text, QString::fromLatin1(font), true);
        Module3::SetCharTables(Module3::FarsiGlyphTableRecord());
    }
    return 0;
}
