#include "dictionary/QuendGlyphs.h"

#include "controls/FarsiShaper.h"
#include "platform/CodePage.h"

#include <QHash>

#include <tuple>

namespace Dictionary {
namespace {

/// Code -> presentation form, found by shaping each letter in each position with the tables.
QHash<uint8_t, QChar> buildTable()
{
    QHash<uint8_t, QChar> table;
    if (Module3::FarsiGlyphTables().isEmpty())
        return table;
    const QString font = QStringLiteral("Tarkib");
    const QChar beh(0x0628);
    const QByteArray letters = Module3::FarsiGlyphTables().Letters;
    // Lam-alef is one glyph, alone or joined to the letter before it.
    const QString lamAlef = QStringLiteral("\u0644\u0627");
    for (const auto& [context, form, pick] : {std::tuple{lamAlef, QChar(0xFEFB), 0},
                                             std::tuple{QString(beh) + lamAlef, QChar(0xFEFC), 0}}) {
        const QByteArray glyphs = Module3::ShapeFarsiText(Platform::toAnsi(context), font, true);
        if (glyphs.size() == context.size() - 1 && uint8_t(glyphs[pick]) >= 0x80)
            table.insert(uint8_t(glyphs[pick]), form);
    }
    // Letters drawn with another letter's glyphs (hamza seats, teh marbuta) come last, so that a
    // shared code shows the plain letter.
    const QString borrowers = QStringLiteral("\u0623\u0624\u0625\u0626\u0629");
    for (int pass = 0; pass < 2; ++pass) {
        for (char16_t p = 0xFB50; p <= 0xFEFC; ++p) {
            const QChar form(p);
            const QString base = form.decomposition();
            if (base.size() != 1 || borrowers.contains(base[0]) != (pass == 1))
                continue;
            // Only the tables' own letters: the shaper passes other bytes through unchanged.
            const Platform::AnsiText ansi = Platform::encodeAnsi(base);
            if (!ansi.ok() || !letters.contains(ansi.bytes))
                continue;
            QString context;
            int pick = 0; // which glyph of the shaped context, counted left to right
            switch (form.decompositionTag()) {
            case QChar::Isolated: context = base; pick = 0; break;
            case QChar::Final: context = QString(beh) + base; pick = 0; break;
            case QChar::Initial: context = base + beh; pick = 1; break;
            case QChar::Medial: context = QString(beh) + base + beh; pick = 1; break;
            default: continue;
            }
            const QByteArray glyphs = Module3::ShapeFarsiText(Platform::toAnsi(context), font, true);
            if (glyphs.size() != context.size())
                continue;
            const uint8_t code = uint8_t(glyphs[pick]);
            if (code >= 0x80 && !table.contains(code))
                table.insert(code, form);
        }
    }
    // Farsi punctuation and digits have codes of their own in the display font as well ("،" is not
    // the code page's 0xA1 there): each is shaped alone and its code shows the character itself.
    for (int b = 0x80; b <= 0xFF; ++b) {
        const QByteArray one(1, char(b));
        if (letters.contains(one))
            continue;
        const QByteArray glyphs = Module3::ShapeFarsiText(one, font, true);
        if (glyphs.size() == 1 && glyphs[0] != one[0] && uint8_t(glyphs[0]) >= 0x80 && !table.contains(uint8_t(glyphs[0])))
            table.insert(uint8_t(glyphs[0]), Platform::decodeAnsi(one).at(0));
    }
    return table;
}

} // namespace

QString QuendGlyphs(const QString& glyphText)
{
    static QByteArray tablesOf;
    static QHash<uint8_t, QChar> table;
    const QByteArray letters = Module3::FarsiGlyphTables().Letters;
    if (letters != tablesOf || table.isEmpty()) {
        tablesOf = letters;
        table = buildTable();
    }
    QString out;
    out.reserve(glyphText.size() + 2);
    out += QChar(0x202D); // left-to-right override: the glyphs are stored in display order
    for (QChar c : glyphText) {
        const char16_t u = c.unicode();
        if (u >= 0xF000 && u <= 0xF0FF) {
            const uint8_t code = uint8_t(u - 0xF000);
            out += table.value(code, code < 0x80 ? QChar(code) : Platform::decodeAnsi(QByteArray(1, char(code))).at(0));
        } else {
            out += c;
        }
    }
    out += QChar(0x202C);
    return out;
}

} // namespace Dictionary
