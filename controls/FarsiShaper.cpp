/*
 * Turns code page 1256 text into one display font's glyph codes and breaks text into lines by
 * measured width. ParseCharTables fills a record and SetCharTables puts it in the single shared
 * store that shaping reads, so the tables must be in place before text is shaped. ShapeFarsiText
 * picks the font's block and hands the padded text to Shaper, whose run() walks it in reading
 * order and builds the result from the right. The layout functions measure through the caller's
 * function and return text that is not yet shaped.
 */
#include "controls/FarsiShaper.h"

#include "platform/CodePage.h"

#include <QStringList>

namespace Module3 {

namespace {

// SetCharTables assigns into this one object, so a reference obtained earlier from
// FarsiGlyphTables() shows the new tables.
FarsiGlyphTableRecord& tables()
{
    static FarsiGlyphTableRecord t;
    return t;
}

const QString kCrLf = QStringLiteral("\r\n");

bool isBlank(const QByteArray& b)
{
    for (char c : b)
        if (c != ' ')
            return false;
    return true;
}

/// Reads fixed and variable fields from a byte buffer, failing once any read runs past the end.
class FieldReader {
public:
    // Only a reference is kept: the buffer must outlive the reader.
    explicit FieldReader(const QByteArray& b) : m_b(b) {}
    QByteArray fixed(int n)
    {
        if (m_ok && m_at + n <= m_b.size()) {
            const QByteArray r = m_b.mid(m_at, n);
            m_at += n;
            return r;
        }
        // A failed read makes all later ones fail too, yet still returns n NUL bytes. Callers can
        // therefore index the result and test ok() once at the end.
        m_ok = false;
        return QByteArray(n, '\0');
    }
    uint8_t byte() { return uint8_t(fixed(1).at(0)); }
    QByteArray variable()
    {
        const QByteArray len = fixed(2);
        // The length is stored low byte first: bytes 2, 1 mean 2 + 256 = 258.
        const int n = uint8_t(len[0]) | (uint8_t(len[1]) << 8);
        return fixed(n);
    }
    qsizetype at() const { return m_at; }
    bool ok() const { return m_ok; }

private:
    const QByteArray& m_b;
    qsizetype m_at = 0;
    bool m_ok = true;
};

/// A table byte that is a real entry; NUL pads the fixed fields and never stands for a character.
bool inSet(const QByteArray& set, uint8_t c)
{
    return c != 0 && set.contains(char(c));
}

/// The zero-width non-joiner (U+200C): in Persian it ends the joining of the letter before it
/// ("خانواده‌ی"), whatever a table's separators hold.
constexpr uint8_t kNonJoiner = 157;

// Gives the 1-based block number, or 0 for an unknown name. No name leads to blocks 2 and 4,
// though they are read and written with the others.
int fontBlock(const QString& fontName)
{
    const QString f = fontName.toUpper();
    if (f == u"VAJEH") return 1;
    if (f == u"TARKIB") return 3;
    if (f == u"PARWIN") return 5;
    if (f == u"FLASH") return 6;
    return 0;
}

struct Shaper {
    const FarsiGlyphTableRecord& t;
    const FarsiFontBlock& block;
    int blockNumber;
    // The text with one blank on each side, so its first character is at position 2 and both ends
    // have a separator as neighbour.
    QByteArray padded;

    uint8_t at(qsizetype pos) const // 1-based; outside the text counts as a space
    {
        return pos >= 1 && pos <= padded.size() ? uint8_t(padded[pos - 1]) : uint8_t(' ');
    }
    bool inLetterSets(uint8_t c) const
    {
        return inSet(t.NonJoiningLetters, c) || inSet(t.JoinPreviousLetters, c) || inSet(t.DualJoiningLetters, c);
    }
    bool isLatin(uint8_t c) const
    {
        const bool ascii = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        // A digit or letter listed in Separators is not Latin here. It goes through mapOther() one
        // at a time and so loses the reading order a Latin run keeps.
        return ascii && !inSet(t.Separators, c);
    }
    bool isSeparator(qsizetype pos) const
    {
        const uint8_t c = at(pos);
        if (c == kNonJoiner)
            return true;
        // From position 3 on, a byte in one of the letter sets is a letter even if Separators
        // lists it as well.
        if (pos >= 3 && inLetterSets(c))
            return false;
        return inSet(t.Separators, c) || isLatin(c);
    }
    bool nonJoining(uint8_t c) const { return inSet(t.NonJoiningLetters, c); }

    uint8_t slot(int n) const { return block.Glyphs[size_t(n)]; }

    // Picks the form from both neighbours. Separators on both sides give Isolated. A letter after
    // a non-joining one cannot connect backwards, so it takes Isolated at a word's end and Initial
    // inside a word. Medial is kept for dual-joining letters whose predecessor joins.
    uint8_t letterGlyph(qsizetype pos, int p) const
    {
        const uint8_t C = at(pos), P = at(pos - 1);
        const bool pSep = isSeparator(pos - 1), nSep = isSeparator(pos + 1);
        const bool cJoinsPrev = inSet(t.JoinPreviousLetters, C), cDual = inSet(t.DualJoiningLetters, C);
        const QByteArray* field = &block.Isolated;
        if (pSep && !nSep)
            field = &block.Initial;
        else if (!pSep && nSep)
            field = (cJoinsPrev && !nonJoining(P)) ? &block.Final : &block.Isolated;
        else if (!pSep && !nSep) {
            if (cDual && !nonJoining(P))
                field = &block.Medial;
            else if (!cDual && !nonJoining(P) && cJoinsPrev && nonJoining(C))
                field = &block.Final;
            else
                field = &block.Initial;
        }
        // The form tables run backwards against Letters: the first letter (p = 1) reads index 35
        // and the last (p = 36) reads index 0. An index outside a short table gives glyph 0.
        const qsizetype index = 36 - p; // byte 37 - p, 1-based
        uint8_t g = index >= 0 && index < field->size() ? uint8_t(field->at(index)) : 0;
        if (blockNumber == 6 && g == 144 && field != &block.Medial)
            g = 73;
        return g;
    }

    uint8_t mapOther(uint8_t c) const
    {
        const bool parwin = blockNumber == 5;
        // Table characters are tested before the fixed cases and override them. NUL is kept out
        // because an unset table character is 0 and would match it.
        if (c != 0) {
            if (c == t.SlotTwoChar) return slot(2);
            if (c == t.MirrorClose) return t.MirrorOpen;
            if (c == t.MirrorOpen) return t.MirrorClose;
            if (!t.SlotThreeText.isEmpty() && c == uint8_t(t.SlotThreeText[0])) return slot(3);
            if (t.SlotFourText.size() == 1 && c == uint8_t(t.SlotFourText[0])) return slot(4);
        }
        switch (c) {
        case kNonJoiner: return slot(6);
        case '.': return parwin ? '.' : slot(7);
        case '-': case 150: return parwin ? '-' : slot(8);
        case '/': return slot(9);
        case '!': return slot(10);
        case '_': return slot(11);
        case 187: return slot(12);
        case 171: return slot(13);
        case 195: case 193: return slot(14);
        case '[': return slot(15);
        case ']': return slot(16);
        case 186: return ';';
        case 215: return '*';
        case 133: return '.';
        case 220: return blockNumber == 1 ? 131 : blockNumber == 3 ? 127 : 95;
        case ':': return parwin ? '&' : ':';
        case 9: return ' ';
        case 240: return 200;
        case 243: return 180;
        default: return c;
        }
    }

    // Each glyph goes in front of what is already there, which reverses the text, while Latin
    // characters collect in `latin` in reading order and are put in front as a block. For a letter
    // X, "12" and a letter Y, the result is glyph Y, "12", glyph X.
    QByteArray run()
    {
        QByteArray out, latin;
        for (qsizetype pos = 2; pos < padded.size(); ++pos) {
            const uint8_t C = at(pos);
            const qsizetype letter = C != 0 ? t.Letters.indexOf(char(C)) : -1;
            uint8_t glyph;
            if (letter >= 0) {
                glyph = letterGlyph(pos, int(letter) + 1);
                // Lam before alef leaves a blank as placeholder. The alef that follows removes it
                // from the front of `out` and puts the joined glyph there, so the pair yields one
                // code. What stands before the lam decides between the loose form, slot 0, and the
                // joined one.
                if (C == t.LamChar && at(pos + 1) == t.AlefChar) {
                    glyph = ' ';
                } else if (C == t.AlefChar && at(pos - 1) == t.LamChar && !out.isEmpty()) {
                    out.remove(0, 1);
                    const uint8_t B = at(pos - 2);
                    const bool loose = nonJoining(B) || isSeparator(pos - 2);
                    glyph = loose ? slot(0) : (blockNumber == 5 ? 231 : slot(1));
                }
            } else if (isLatin(C) && !(pos >= 3 && inLetterSets(C))) {
                latin.append(char(C));
                continue;
            } else if (C == kNonJoiner && slot(6) == 0) {
                // A font without a glyph for the mark: it only parts the letters, and draws nothing.
                continue;
            } else {
                glyph = mapOther(C);
            }
            out.prepend(latin);
            out.prepend(char(glyph));
            latin.clear();
        }
        // Blanks alone are dropped, so " 12" comes back as "12".
        if (isBlank(out))
            return latin;
        return latin + out;
    }
};

} // namespace

bool FarsiGlyphTableRecord::isEmpty() const
{
    for (char c : Letters)
        if (c != 0)
            return false;
    return true;
}

// Fields are read in file order into a local record, and SerializeCharTables must keep the same
// order and sizes. The byte between AlefChar and LamChar is skipped here and written back as NUL.
bool ParseCharTables(const QByteArray& bytes, FarsiGlyphTableRecord& record)
{
    FieldReader r(bytes);
    FarsiGlyphTableRecord t;
    t.Letters = r.fixed(36);
    t.Separators = r.fixed(35);
    t.JoinPreviousLetters = r.fixed(37);
    t.NonJoiningLetters = r.fixed(11);
    t.DualJoiningLetters = r.fixed(27);
    t.AlefChar = r.byte();
    r.fixed(1);
    t.LamChar = r.byte();
    t.SlotTwoChar = r.byte();
    t.SlotThreeText = r.variable();
    t.SlotFourText = r.variable();
    t.MirrorOpen = r.byte();
    t.MirrorClose = r.byte();
    for (FarsiFontBlock& b : t.Blocks) {
        b.Isolated = r.fixed(37);
        b.Final = r.fixed(37);
        b.Initial = r.fixed(36);
        b.Medial = r.fixed(36);
        for (uint8_t& g : b.Glyphs)
            g = r.byte();
    }
    // The unused tail (101 bytes) closes the record; the variable texts must leave room for it.
    const qsizetype recordLength = r.at() + 101;
    // With both texts empty the fields take 1134 bytes and the tail brings them to 1235, so the
    // limit of 1239 leaves four bytes of text. Bytes after the record are accepted.
    if (!r.ok() || recordLength > kGlyphRecordLength || recordLength > bytes.size()) {
        record = FarsiGlyphTableRecord();
        return false;
    }
    record = t;
    return true;
}

QByteArray SerializeCharTables(const FarsiGlyphTableRecord& t)
{
    QByteArray out;
    // Cuts or pads to exactly n bytes, since one wrong length would shift every later field. The
    // variable texts are not cut: beyond four bytes together, ParseCharTables refuses the result.
    auto fixed = [&](const QByteArray& b, int n) { out += b.left(n).leftJustified(n, '\0'); };
    auto variable = [&](const QByteArray& b) {
        out += char(b.size() & 0xff);
        out += char((b.size() >> 8) & 0xff);
        out += b;
    };
    fixed(t.Letters, 36);
    fixed(t.Separators, 35);
    fixed(t.JoinPreviousLetters, 37);
    fixed(t.NonJoiningLetters, 11);
    fixed(t.DualJoiningLetters, 27);
    out += char(t.AlefChar);
    out += '\0';
    out += char(t.LamChar);
    out += char(t.SlotTwoChar);
    variable(t.SlotThreeText);
    variable(t.SlotFourText);
    out += char(t.MirrorOpen);
    out += char(t.MirrorClose);
    for (const FarsiFontBlock& b : t.Blocks) {
        fixed(b.Isolated, 37);
        fixed(b.Final, 37);
        fixed(b.Initial, 36);
        fixed(b.Medial, 36);
        for (uint8_t g : b.Glyphs)
            out += char(g);
    }
    return out.leftJustified(kGlyphRecordLength, '\0');
}

const FarsiGlyphTableRecord& FarsiGlyphTables()
{
    return tables();
}

void SetCharTables(const FarsiGlyphTableRecord& record)
{
    tables() = record;
}

QByteArray ShapeFarsiText(const QByteArray& text, const QString& fontName, bool enabled)
{
    if (!enabled)
        return text;
    if (isBlank(text))
        return QByteArray();
    if (fontName.isEmpty())
        return text;
    const int block = fontBlock(fontName);
    if (block == 0)
        return QByteArray();
    QByteArray t = text;
    // Done before shaping, so that the letter lookup and the neighbour tests both see the replaced
    // code.
    t.replace(char(152), char(223)); // keheh drawn as Arabic kaf
    Shaper s{tables(), tables().Blocks[size_t(block - 1)], block, ' ' + t + ' '};
    return s.run();
}

QString ShapeFarsiText(const QString& text, const QString& fontName, bool enabled)
{
    // These cases return the logical text itself, not private code points. With an empty font name
    // even a blank text comes back, where the byte version gives an empty one.
    if (!enabled || fontName.isEmpty())
        return text;
    return GlyphText(ShapeFarsiText(Platform::toAnsi(text), fontName, enabled));
}

QString GlyphText(const QByteArray& glyphs)
{
    QString text;
    text.reserve(glyphs.size());
    // Code 65 becomes U+F041. The cast keeps codes above 127 positive where char is signed.
    for (char c : glyphs)
        text += QChar(0xF000 + uint8_t(c));
    return text;
}

QString ShapeFarsiLines(const QString& text, const QString& fontName, bool enabled)
{
    QStringList lines = text.split(kCrLf);
    for (QString& l : lines)
        l = ShapeFarsiText(l, fontName, enabled);
    return lines.join(kCrLf);
}

namespace {

// An empty text gives one empty paragraph, and a closing CR LF gives an empty last one, so blank
// lines survive the layout.
QStringList paragraphs(const QString& text)
{
    QStringList p = (text + kCrLf).split(kCrLf);
    p.removeLast();
    return p;
}

} // namespace

// Lines are cut from the logical text although widths are measured shaped: shaping reverses the
// order, so cutting a shaped string would put the paragraph's start on its last line.
QString LayoutFarsiText(const TextMeasure& measure, const QString& text, int width, const QString& fontName,
                        bool enabled)
{
    QString result;
    const int space = measure(QStringLiteral(" "));
    for (const QString& paragraph : paragraphs(text)) {
        const QString s = paragraph + u' ';
        qsizetype lineStart = 0, pos = 0;
        int lineWidth = 0;
        while (pos < s.size()) {
            qsizetype end = s.indexOf(u' ', pos);
            QString unit = s.mid(pos, end - pos);
            int unitWidth;
            // A single "$" means that the closing one may lie beyond the next blank. Without a
            // closing "$" the unit stays as it is.
            if (unit.count(u'$') == 1) {
                // An inline segment runs to the next "$" and may hold blanks.
                const qsizetype open = s.indexOf(u'$', pos);
                const qsizetype close = s.indexOf(u'$', open + 1);
                if (close > open) {
                    end = qMin(close + 1, s.size());
                    unit = s.mid(pos, end - pos);
                }
            }
            if (unit.contains(u'$')) {
                // A segment "$" code text "$": a blank, the character after the closing "$" and the
                // text after the code character; "$-$" takes no room.
                const qsizetype open = unit.indexOf(u'$');
                const qsizetype close = unit.indexOf(u'$', open + 1);
                const QString inner = close > open ? unit.mid(open + 1, close - open - 1) : unit.mid(open + 1);
                const QString after = close > open ? unit.mid(close + 1, 1) : QString();
                if (inner == u"-")
                    unitWidth = 0;
                else
                    unitWidth = space + measure(ShapeFarsiText(after, fontName, enabled))
                                + measure(ShapeFarsiText(inner.mid(1), fontName, enabled));
            } else {
                unitWidth = measure(u' ' + ShapeFarsiText(unit, fontName, enabled));
            }
            // The sum must stay below the width. With width 100 and units of 40, 50 and 30, the
            // third would make 120, so the line ends before it and the next starts at 30.
            if (lineWidth + unitWidth < width) {
                lineWidth += unitWidth;
            } else {
                result += u' ' + s.mid(lineStart, pos - lineStart) + u' ' + kCrLf;
                lineStart = pos;
                lineWidth = unitWidth;
            }
            pos = end + 1; // past the blank (or the character after a segment's closing "$")
        }
        result += paragraph.mid(lineStart) + kCrLf;
    }
    return result;
}

// With 10 pixels a character and width 55, "aa bb" (50) fits and "aa bb cc" (80) does not, so the
// blank before "cc" becomes CR. A word wider than the line stays whole.
QString WrapTextToWidth(const TextMeasure& measure, const QString& text, int width)
{
    QString result;
    for (const QString& paragraph : paragraphs(text)) {
        QString s = paragraph + u' ';
        if (measure(s) < width) {
            result += s + kCrLf;
            continue;
        }
        qsizetype lineStart = 0;
        for (qsizetype sp = s.indexOf(u' '); sp >= 0; sp = s.indexOf(u' ', sp + 1)) {
            if (measure(s.mid(lineStart, sp - lineStart)) <= width)
                continue;
            const qsizetype before = s.lastIndexOf(u' ', sp - 1); // the blank in front of the word
            if (before < lineStart || before < 0)
                continue; // the line's first word: no break in front of it
            // Replacing the blank keeps the string's length, so `sp` stays valid for the next
            // search.
            s[before] = u'\r';
            lineStart = before + 1;
        }
        result += s + kCrLf;
    }
    return result;
}

} // namespace Module3
