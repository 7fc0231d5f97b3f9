// The demo edition's Persian display font and its glyph tables. The program draws shaped Farsi in a
// display font that holds one glyph per letter form at a single-byte code, as the shaper's tables
// say. The demo makes such a font from a Persian font of the system: the letter forms of that font
// are put at the codes the tables give them (private code points U+F000 + code, as a symbol font is
// addressed), its own shaping tables are left out, and it is named "Quend", the media font
// "Quend.fon". The tables "bin/CharMicrosoft.bin" describe that font for the four display-font
// names.
#include "DemoContent.h"

#include "controls/FarsiShaper.h"
#include "platform/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace Demo {

namespace {

const char* const kSourceFont = "/usr/share/fonts/truetype/farsiweb/nazli.ttf";

/// One letter of the tables: its code-page 1256 byte and its presentation forms (isolated, final,
/// initial, medial; a letter that never joins the next has two).
struct Letter {
    uint8_t code;
    char16_t forms[4];
    int sharesWith = -1; ///< index of a letter whose glyph codes it uses
};

// Letters that join on both sides, then letters that join only the one before them.
const Letter kLetters[] = {
    {0xC8, {0xFE8F, 0xFE90, 0xFE91, 0xFE92}}, // beh
    {0x81, {0xFB56, 0xFB57, 0xFB58, 0xFB59}}, // peh
    {0xCA, {0xFE95, 0xFE96, 0xFE97, 0xFE98}}, // teh
    {0xCB, {0xFE99, 0xFE9A, 0xFE9B, 0xFE9C}}, // theh
    {0xCC, {0xFE9D, 0xFE9E, 0xFE9F, 0xFEA0}}, // jeem
    {0x8D, {0xFB7A, 0xFB7B, 0xFB7C, 0xFB7D}}, // tcheh
    {0xCD, {0xFEA1, 0xFEA2, 0xFEA3, 0xFEA4}}, // hah
    {0xCE, {0xFEA5, 0xFEA6, 0xFEA7, 0xFEA8}}, // khah
    {0xD3, {0xFEB1, 0xFEB2, 0xFEB3, 0xFEB4}}, // seen
    {0xD4, {0xFEB5, 0xFEB6, 0xFEB7, 0xFEB8}}, // sheen
    {0xD5, {0xFEB9, 0xFEBA, 0xFEBB, 0xFEBC}}, // sad
    {0xD6, {0xFEBD, 0xFEBE, 0xFEBF, 0xFEC0}}, // dad
    {0xD8, {0xFEC1, 0xFEC2, 0xFEC3, 0xFEC4}}, // tah
    {0xD9, {0xFEC5, 0xFEC6, 0xFEC7, 0xFEC8}}, // zah
    {0xDA, {0xFEC9, 0xFECA, 0xFECB, 0xFECC}}, // ain
    {0xDB, {0xFECD, 0xFECE, 0xFECF, 0xFED0}}, // ghain
    {0xDD, {0xFED1, 0xFED2, 0xFED3, 0xFED4}}, // feh
    {0xDE, {0xFED5, 0xFED6, 0xFED7, 0xFED8}}, // qaf
    {0xDF, {0xFB8E, 0xFB8F, 0xFB90, 0xFB91}}, // kaf, drawn as the Persian keheh
    {0x90, {0xFB92, 0xFB93, 0xFB94, 0xFB95}}, // gaf
    {0xE1, {0xFEDD, 0xFEDE, 0xFEDF, 0xFEE0}}, // lam
    {0xE3, {0xFEE1, 0xFEE2, 0xFEE3, 0xFEE4}}, // meem
    {0xE4, {0xFEE5, 0xFEE6, 0xFEE7, 0xFEE8}}, // noon
    {0xE5, {0xFEE9, 0xFEEA, 0xFEEB, 0xFEEC}}, // heh
    {0xED, {0xFBFC, 0xFBFD, 0xFBFE, 0xFBFF}}, // yeh, drawn as the Persian yeh
    {0xC6, {0, 0, 0, 0}, 24},                  // yeh with hamza: the yeh's glyphs
    {0xC7, {0xFE8D, 0xFE8E}},                 // alef
    {0xC2, {0xFE81, 0xFE82}},                 // alef with madda
    {0xCF, {0xFEA9, 0xFEAA}},                 // dal
    {0xD0, {0xFEAB, 0xFEAC}},                 // thal
    {0xD1, {0xFEAD, 0xFEAE}},                 // reh
    {0xD2, {0xFEAF, 0xFEB0}},                 // zain
    {0x8E, {0xFB8A, 0xFB8B}},                 // jeh
    {0xE6, {0xFEED, 0xFEEE}},                 // waw
    {0xC4, {0, 0}, 33},                       // waw with hamza: the waw's glyphs
    {0xC9, {0, 0}, 23},                       // teh marbuta: the heh's end forms
};
constexpr int kDualJoining = 26; ///< the first 26 letters join on both sides

constexpr uint8_t kZwnj = 157;
/// Codes the shaper writes unchanged or fixed, kept for their own marks.
const QMap<uint8_t, char16_t> kFixedCodes = {
    {kZwnj, 0x200C}, {180, 0x064E} /* fatha */, {200, 0x064B} /* fathatan */, {248, 0x0651} /* shadda */,
    {131, 0x0640} /* kashida of "Vajeh" */, {127, 0x0640} /* of "Tarkib" */, {95, 0x0640} /* of "Flash" */,
};
constexpr uint8_t kLamAlefFinal = 231; ///< "Parwin" writes this code for the joined lam-alef

/// The code layout of the display font: glyph code -> the character of the source font drawn there.
struct CodeLayout {
    QMap<uint8_t, char16_t> glyphs;
    int next = 128;
    bool full = false; ///< more forms than codes
    uint8_t add(char16_t character, uint8_t wanted = 0)
    {
        uint8_t code = wanted;
        if (code == 0) {
            while (next < 256 && (glyphs.contains(uint8_t(next)) || kFixedCodes.contains(uint8_t(next))
                                  || next == kLamAlefFinal))
                ++next;
            if (next > 255) {
                full = true;
                return 0;
            }
            code = uint8_t(next++);
        }
        glyphs.insert(code, character);
        return code;
    }
};

QByteArray field(int length)
{
    return QByteArray(length, '\0');
}

/// The tables and the code layout they describe.
Module3::FarsiGlyphTableRecord makeTables(CodeLayout& layout)
{
    // ASCII keeps its own glyphs, except the digits, drawn as Persian digits, and ";", which the
    // shaper writes for the Arabic semicolon.
    for (int c = 32; c < 127; ++c)
        layout.glyphs.insert(uint8_t(c), char16_t(c));
    for (int d = 0; d < 10; ++d)
        layout.glyphs.insert(uint8_t('0' + d), char16_t(0x06F0 + d));
    layout.glyphs.insert(uint8_t(';'), char16_t(0x061B));
    for (auto it = kFixedCodes.begin(); it != kFixedCodes.end(); ++it)
        layout.glyphs.insert(it.key(), it.value());

    Module3::FarsiGlyphTableRecord t;
    Module3::FarsiFontBlock block;
    block.Isolated = field(37);
    block.Final = field(37);
    block.Initial = field(36);
    block.Medial = field(36);
    std::vector<std::array<uint8_t, 4>> codes;
    const int count = int(std::size(kLetters));
    for (int i = 0; i < count; ++i) {
        const Letter& l = kLetters[i];
        const bool dual = i < kDualJoining;
        std::array<uint8_t, 4> c{};
        if (l.sharesWith >= 0) {
            c = codes[size_t(l.sharesWith)];
            if (!dual) // a letter joined on one side only takes the end forms of the one it borrows
                c = {c[0], c[1], c[0], c[1]};
        } else if (dual) {
            for (int f = 0; f < 4; ++f)
                c[size_t(f)] = layout.add(l.forms[f]);
        } else {
            c = {layout.add(l.forms[0]), layout.add(l.forms[1]), 0, 0};
            c[2] = c[0]; // never joined to the next: its initial form is the isolated one
            c[3] = c[1];
        }
        codes.push_back(c);
        const int p = i + 1; // 1-based place in Letters; its forms lie at byte 37 - p
        t.Letters += char(l.code);
        t.JoinPreviousLetters += char(l.code);
        (dual ? t.DualJoiningLetters : t.NonJoiningLetters) += char(l.code);
        block.Isolated[36 - p] = char(c[0]);
        block.Final[36 - p] = char(c[1]);
        block.Initial[36 - p] = char(c[2]);
        block.Medial[36 - p] = char(c[3]);
    }
    t.Separators = QByteArray(" \t.:!()[]-/\"',;?*+=<>&%#@\r\n") + char(kZwnj) + char(0xA1) + char(0xBA) + char(0xBF)
                   + char(0xAB) + char(0xBB) + char(0x96) + char(0xA0);
    t.AlefChar = 0xC7;
    t.LamChar = 0xE1;
    t.SlotTwoChar = 0xBF;          // Arabic question mark
    t.SlotThreeText = "\xA1";      // Arabic comma
    t.MirrorOpen = '(';
    t.MirrorClose = ')';

    auto& g = block.Glyphs;
    g[0] = layout.add(0xFEFB);                // lam-alef
    g[1] = layout.add(0xFEFC, kLamAlefFinal); // lam-alef joined to the letter before
    g[2] = layout.add(0x061F);
    g[3] = layout.add(0x060C);
    g[6] = kZwnj;
    g[7] = '.';
    g[8] = '-';
    g[9] = '/';
    g[10] = '!';
    g[11] = 95;
    // Right to left: the closing marks face the other way.
    g[12] = layout.add(0x00AB); // for the right guillemet
    g[13] = layout.add(0x00BB); // for the left guillemet
    g[14] = layout.add(0xFE80); // hamza
    g[15] = ']';
    g[16] = '[';
    for (Module3::FarsiFontBlock& b : t.Blocks)
        b = block;
    // Blocks 2 and 4 belong to no font.
    t.Blocks[1] = Module3::FarsiFontBlock();
    t.Blocks[3] = Module3::FarsiFontBlock();
    return t;
}

// --- a TrueType file with a new character map and name ------------------------------------------

quint16 be16(const QByteArray& b, qsizetype at)
{
    return at + 2 <= b.size() ? qFromBigEndian<quint16>(b.constData() + at) : 0;
}

quint32 be32(const QByteArray& b, qsizetype at)
{
    return at + 4 <= b.size() ? qFromBigEndian<quint32>(b.constData() + at) : 0;
}

void put16(QByteArray& b, quint16 v)
{
    char x[2];
    qToBigEndian(v, x);
    b.append(x, 2);
}

void put32(QByteArray& b, quint32 v)
{
    char x[4];
    qToBigEndian(v, x);
    b.append(x, 4);
}

quint32 checksum(const QByteArray& table)
{
    QByteArray padded = table;
    while (padded.size() % 4)
        padded += '\0';
    quint32 sum = 0;
    for (qsizetype i = 0; i < padded.size(); i += 4)
        sum += be32(padded, i);
    return sum;
}

/// The Unicode map of a format-4 character map (Windows, Unicode BMP).
QMap<quint32, quint16> readCmap(const QByteArray& cmap)
{
    QMap<quint32, quint16> map;
    const int count = be16(cmap, 2);
    for (int i = 0; i < count; ++i) {
        const quint16 platform = be16(cmap, 4 + 8 * i), encoding = be16(cmap, 6 + 8 * i);
        const quint32 at = be32(cmap, 8 + 8 * i);
        if (!((platform == 3 && encoding == 1) || platform == 0) || be16(cmap, at) != 4)
            continue;
        const int segs = be16(cmap, at + 6) / 2;
        const qsizetype ends = at + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs,
                        ranges = deltas + 2 * segs;
        for (int s = 0; s < segs; ++s) {
            const quint16 end = be16(cmap, ends + 2 * s), start = be16(cmap, starts + 2 * s);
            const quint16 delta = be16(cmap, deltas + 2 * s), range = be16(cmap, ranges + 2 * s);
            for (quint32 c = start; c <= end && c != 0xFFFF; ++c) {
                quint16 glyph = 0;
                if (range == 0) {
                    glyph = quint16(c + delta);
                } else {
                    const quint16 raw = be16(cmap, ranges + 2 * s + range + 2 * (c - start));
                    glyph = raw ? quint16(raw + delta) : 0;
                }
                if (glyph)
                    map.insert(c, glyph);
            }
        }
        if (!map.isEmpty())
            return map;
    }
    return map;
}

/// A format-4 character map of one segment per code (and the closing segment).
QByteArray writeCmap(const QMap<quint32, quint16>& map)
{
    QList<quint32> codes;
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it.key() < 0xFFFF)
            codes << it.key();
    const int segs = int(codes.size()) + 1;
    QByteArray sub;
    put16(sub, 4);
    put16(sub, quint16(16 + 8 * segs));
    put16(sub, 0);
    put16(sub, quint16(2 * segs));
    int power = 1, log = 0;
    while (power * 2 <= segs) {
        power *= 2;
        ++log;
    }
    put16(sub, quint16(2 * power));
    put16(sub, quint16(log));
    put16(sub, quint16(2 * segs - 2 * power));
    for (quint32 c : codes)
        put16(sub, quint16(c));
    put16(sub, 0xFFFF);
    put16(sub, 0);
    for (quint32 c : codes)
        put16(sub, quint16(c));
    put16(sub, 0xFFFF);
    for (quint32 c : codes)
        put16(sub, quint16(map.value(c) - c));
    put16(sub, 1);
    for (int s = 0; s < segs; ++s)
        put16(sub, 0);
    QByteArray cmap;
    put16(cmap, 0);
    put16(cmap, 1);
    put16(cmap, 3);
    put16(cmap, 1);
    put32(cmap, 12);
    return cmap + sub;
}

QByteArray writeName(const QString& family)
{
    const QList<QPair<int, QString>> names = {
        {1, family}, {2, QStringLiteral("Regular")}, {3, family}, {4, family}, {6, family}};
    QByteArray strings, records;
    for (const auto& [id, text] : names) {
        QByteArray utf16;
        for (QChar c : text)
            put16(utf16, c.unicode());
        put16(records, 3);
        put16(records, 1);
        put16(records, 0x409);
        put16(records, quint16(id));
        put16(records, quint16(utf16.size()));
        put16(records, quint16(strings.size()));
        strings += utf16;
    }
    QByteArray name;
    put16(name, 0);
    put16(name, quint16(names.size()));
    put16(name, quint16(6 + records.size()));
    return name + records + strings;
}

/// A glyph of the font that draws nothing and takes no room (most fonts' ".null"), 0 when it has
/// none. The zero-width non-joiner is drawn with it: the source font's own glyph for U+200C is a
/// thin stroke of full height, which a reader takes for an alef.
quint16 invisibleGlyph(const QMap<QByteArray, QByteArray>& tables)
{
    const QByteArray head = tables.value("head"), maxp = tables.value("maxp"), hhea = tables.value("hhea"),
                     hmtx = tables.value("hmtx"), loca = tables.value("loca");
    const bool longOffsets = be16(head, 50) == 1;
    const int glyphs = be16(maxp, 4), metrics = be16(hhea, 34);
    if (metrics < 1 || hmtx.size() < 4 * metrics || loca.size() < (longOffsets ? 4 : 2) * (glyphs + 1))
        return 0;
    const auto offset = [&](int g) { return longOffsets ? be32(loca, 4 * g) : 2u * be16(loca, 2 * g); };
    for (int g = 1; g < glyphs; ++g)
        if (offset(g) == offset(g + 1) && be16(hmtx, 4 * std::min(g, metrics - 1)) == 0)
            return quint16(g);
    return 0;
}

/// The source font with its character map replaced, its shaping tables left out and a new name.
QByteArray displayFont(const QByteArray& source, const QMap<uint8_t, char16_t>& layout, QString* error)
{
    QMap<QByteArray, QByteArray> tables;
    const int count = be16(source, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype r = 12 + 16 * i;
        const QByteArray tag = source.mid(r, 4);
        const quint32 offset = be32(source, r + 8), length = be32(source, r + 12);
        if (offset + quint64(length) > quint64(source.size())) {
            *error = QStringLiteral("the font %1 is damaged").arg(QString::fromLatin1(kSourceFont));
            return {};
        }
        tables.insert(tag, source.mid(offset, length));
    }
    if (!tables.contains("cmap") || !tables.contains("head") || !tables.contains("glyf")) {
        *error = QStringLiteral("the font %1 is not a TrueType font").arg(QString::fromLatin1(kSourceFont));
        return {};
    }
    QMap<quint32, quint16> map = readCmap(tables.value("cmap"));
    const quint16 invisible = invisibleGlyph(tables);
    for (auto it = layout.begin(); it != layout.end(); ++it) {
        const quint16 glyph = it.value() == 0x200C ? invisible : map.value(it.value());
        if (glyph == 0) {
            *error = QStringLiteral("the font %1 has no glyph for U+%2")
                         .arg(QString::fromLatin1(kSourceFont))
                         .arg(int(it.value()), 4, 16, QLatin1Char('0'));
            return {};
        }
        map.insert(0xF000 + it.key(), glyph);
    }
    for (const char* dropped : {"GSUB", "GPOS", "GDEF", "DSIG", "morx", "mort", "feat"})
        tables.remove(dropped);
    tables["cmap"] = writeCmap(map);
    tables["name"] = writeName(QStringLiteral("Quend"));
    QByteArray& head = tables["head"];
    head.replace(8, 4, QByteArray(4, '\0'));

    QByteArray font;
    put32(font, 0x00010000);
    const int n = int(tables.size());
    put16(font, quint16(n));
    int power = 1, log = 0;
    while (power * 2 <= n) {
        power *= 2;
        ++log;
    }
    put16(font, quint16(16 * power));
    put16(font, quint16(log));
    put16(font, quint16(16 * n - 16 * power));
    quint32 offset = quint32(12 + 16 * n);
    QByteArray body;
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        font += it.key();
        put32(font, checksum(it.value()));
        put32(font, offset + quint32(body.size()));
        put32(font, quint32(it.value().size()));
        body += it.value();
        while (body.size() % 4)
            body += '\0';
    }
    font += body;
    const quint32 adjust = 0xB1B0AFBA - checksum(font);
    const qsizetype headAt = be32(font, 12 + 16 * int(std::distance(tables.begin(), tables.find("head"))) + 8);
    char x[4];
    qToBigEndian(adjust, x);
    font.replace(headAt + 8, 4, x, 4);
    return font;
}

bool save(const QString& path, const QByteArray& bytes, QString* error)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QString why;
    if (Platform::writeFileAtomically(path, bytes, &why))
        return true;
    *error = why + u' ' + path;
    return false;
}

} // namespace

bool writeFarsiDisplay(const QString& root, QString* error)
{
    QFile source(QString::fromLatin1(kSourceFont));
    if (!source.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("the Persian font %1 is missing (package fonts-farsiweb)").arg(source.fileName());
        return false;
    }
    CodeLayout layout;
    const Module3::FarsiGlyphTableRecord tables = makeTables(layout);
    if (layout.full) {
        *error = QStringLiteral("the display font has more letter forms than codes");
        return false;
    }
    const QByteArray font = displayFont(source.readAll(), layout.glyphs, error);
    if (font.isEmpty())
        return false;
    return save(root + QStringLiteral("/123.tzh/bin/CharMicrosoft.bin"), Module3::SerializeCharTables(tables), error)
           && save(root + QStringLiteral("/123.tzh/Fon/Quend.fon"), font, error);
}

} // namespace Demo
