/*
 * Converts single-byte text to and from UTF-16 through one 256-entry table per code page. Decoding
 * indexes the table by byte; encoding looks characters up in a reverse map made from the same
 * table, and both replaces and reports what has no byte.
 */
#include "platform/CodePage.h"
#include "platform/CodePageTables_p.h"

#include <QHash>

namespace Platform {
namespace {

const char16_t* tableOf(CodePage cp)
{
    return cp == CodePage::Windows1252 ? detail::kWindows1252 : detail::kWindows1256;
}

struct ReverseMap {
    QHash<char16_t, unsigned char> map;
    explicit ReverseMap(const char16_t* t)
    {
        // insert replaces an earlier entry, so an exact round trip needs a table in which no
        // character occurs twice.
        for (int b = 0; b < 256; ++b)
            map.insert(t[b], static_cast<unsigned char>(b));
    }
};

const QHash<char16_t, unsigned char>& reverseOf(CodePage cp)
{
    // Both maps are built at the first call, whichever page is asked for, and live until the
    // program ends, so the returned reference stays valid.
    static const ReverseMap r1256(detail::kWindows1256);
    static const ReverseMap r1252(detail::kWindows1252);
    return cp == CodePage::Windows1252 ? r1252.map : r1256.map;
}

} // namespace

QString decodeAnsi(QByteArrayView bytes, CodePage cp)
{
    const char16_t* t = tableOf(cp);
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(t[static_cast<unsigned char>(bytes[i])]);
    return out;
}

AnsiText encodeAnsi(QStringView text, CodePage cp)
{
    const auto& rev = reverseOf(cp);
    AnsiText r;
    r.bytes.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            r.bytes.append(static_cast<char>(u));
            continue;
        }
        auto it = rev.constFind(u);
        if (it != rev.constEnd()) {
            r.bytes.append(static_cast<char>(*it));
        } else if (cp == CodePage::Windows1256 && u == 0x06CC) {
            // This byte is Arabic yeh (U+064A) in Windows-1256, so a Persian yeh comes back from
            // decoding as that letter.
            r.bytes.append(static_cast<char>(0xED));
        } else {
            // The loop walks UTF-16 units, so a character outside the basic plane gives two
            // question marks and lists both its surrogates.
            r.bytes.append('?');
            if (!r.unmappable.contains(c))
                r.unmappable.append(c);
        }
    }
    return r;
}

QByteArray toAnsi(QStringView text, CodePage cp)
{
    return encodeAnsi(text, cp).bytes;
}

} // namespace Platform
