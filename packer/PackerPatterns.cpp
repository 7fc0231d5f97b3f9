/*
 * Builds the semicolon-separated wildcard lists that select a pack's files for an edition, a book
 * button or one of the special packs. Small helpers turn book codes into wildcards per file type,
 * and make() joins the parts and attaches the inverted flag. Book codes come from BookCatalogue on
 * each call, and the code keeps no state that changes between calls. Choices that have no pattern
 * come back as nullopt, so callers must test the result before using it.
 */
#include "packer/PackerPatterns.h"

#include "content/BookCatalogue.h"

namespace PackerPatterns {

namespace {

const QString W = QStringLiteral("*.wav"), J = QStringLiteral("*.jpg"), H = QStringLiteral("*.htm"),
              Z = QStringLiteral("zzz*.*"), M = QStringLiteral("*.mpg"), V = QStringLiteral("*.wmv"),
              F = QStringLiteral("*.swf");

// An empty book list stands for one empty prefix, so the result is "*.can" and "*.con", which
// match the pages of every book rather than none. A, S and Hb follow the same rule, so an edition
// without codes widens its pattern instead of losing its pages.
QStringList P(const QStringList& books)
{
    QStringList out;
    for (const QString& b : books.isEmpty() ? QStringList{QString()} : books)
        out << b + QStringLiteral("*.can") << b + QStringLiteral("*.con");
    return out;
}
QStringList A(const QStringList& books)
{
    QStringList out;
    for (const QString& b : books.isEmpty() ? QStringList{QString()} : books)
        out << b + QStringLiteral("*.cav");
    return out;
}
QStringList S(const QStringList& books)
{
    QStringList out;
    for (const QString& b : books.isEmpty() ? QStringList{QString()} : books)
        out << b + QStringLiteral("*.tit");
    return out;
}
// Edition 10's learners read a movie's subtitles from the page archive under "D", the book's
// number and the unit ("D2U02.tit"), while design mode edits "<book><unit>.tit": both are packed.
QStringList S10(const QStringList& books)
{
    QStringList out = S(books);
    // The first letter of the code is replaced by "D", so a code "X2" adds "D2*.tit" beside
    // "X2*.tit". One-letter codes are skipped because they would leave the far wider "D*.tit".
    for (const QString& b : books)
        if (b.size() > 1)
            out << QStringLiteral("D") + b.mid(1) + QStringLiteral("*.tit");
    return out;
}
QStringList Hb(const QStringList& books)
{
    QStringList out;
    for (const QString& b : books.isEmpty() ? QStringList{QString()} : books)
        out << b + QStringLiteral("*.htm");
    return out;
}
// An index outside the list returns all the books, not an empty list. A catalogue with fewer books
// than a caller expects therefore yields a wider pattern, with no error.
QStringList one(const QStringList& books, int i)
{
    return i >= 0 && i < books.size() ? QStringList{books[i]} : books;
}
Choice make(const QStringList& parts, bool inverted)
{
    return {parts.join(u';'), inverted};
}
// Subtitle prefixes of editions 1 and 2 (edition data).
const QString T1 = QStringLiteral("T"), T2 = QStringLiteral("G");

} // namespace

QStringList bookCodes(int edition)
{
    return BookCatalogue::editionBookCodes(edition);
}

// The alt flag is looked at first where an edition has a variant, and it then overrides the book
// and pack numbers. packNumber counts only for edition 10, verbenaBook only for 7 and farsiBook
// only for 22; the other editions ignore them.
std::optional<Choice> editionPattern(int edition, bool alt, int packNumber, int verbenaBook, int farsiBook)
{
    const QStringList B = bookCodes(edition);
    const QStringList base = QStringList{W, J} + P(B) + QStringList{Z};
    switch (edition) {
    case 1:
        if (!alt)
            return make(base + QStringList{M, V} + S({T1}), false);
        {
            QStringList units;
            for (int u = 1; u <= 4; ++u) {
                const QString uu = QStringLiteral("U%1").arg(u, 2, 10, QLatin1Char('0'));
                units << QStringLiteral("??") + uu + QStringLiteral("*.wav") << QStringLiteral("??") + uu + QStringLiteral("*.jpg");
            }
            units << QStringLiteral("??UAA*.jpg");
            for (const QString& b : B.isEmpty() ? QStringList{QString()} : B)
                for (int u = 1; u <= 4; ++u)
                    units << b + QStringLiteral("U%1*.can").arg(u, 2, 10, QLatin1Char('0'))
                          << b + QStringLiteral("U%1*.con").arg(u, 2, 10, QLatin1Char('0'));
            // The single "?" after the prefix stands for the book's character, giving "T?U01*.tit"
            // for unit 1.
            for (int u = 1; u <= 4; ++u)
                units << T1 + QStringLiteral("?U%1*.tit").arg(u, 2, 10, QLatin1Char('0'));
            return make(units + QStringList{Z, M, V}, false);
        }
    // The alt pattern is the only one here without the "*.cav" files. Without alt, a pack number
    // other than 1, 2 or 6 to 9 gives nullopt.
    case 10:
        if (alt)
            return make(QStringList{W, J} + Hb(B) + P(B) + QStringList{Z, M, V} + S10(B), true);
        if (packNumber == 1 || packNumber == 2)
            return make(QStringList{W, J} + Hb(B) + P(B) + A(B) + QStringList{Z, M, V} + S10(B), true);
        // Pack numbers 6 to 9 map to book positions 0 to 3, so 7 selects the second code in the
        // catalogue's order. Reordering the codes would change what each number packs.
        if (packNumber >= 6 && packNumber <= 9) {
            const QStringList own = one(B, packNumber - 6);
            return make(QStringList{W, J} + Hb(own) + P(own) + A(own) + QStringList{Z, M, V} + S10(own), true);
        }
        return std::nullopt;
    // The alt variant takes the first book alone; the normal one adds the second book's pages and
    // "*.htm". Both carry the two subtitle prefixes.
    case 2:
        if (alt)
            return make(QStringList{W, J} + P(one(B, 0)) + QStringList{Z, M, V} + S({T1}) + S({T2}), false);
        return make(QStringList{W, J} + P(one(B, 0)) + P(one(B, 1)) + QStringList{Z, M, V} + S({T1}) + S({T2}) + QStringList{H}, false);
    case 3: return make(base + QStringList{QStringLiteral("*.w")}, false);
    case 5: case 11: case 13: return make(base, false);
    case 6: case 9: return make(base + QStringList{M, V} + S(B), false);
    case 7:
        if (alt)
            return make(base + QStringList{V}, true);
        // Value 4 selects the "*.htm" files alone, 0 to 3 select one book, and anything else, such
        // as -1, falls through to all the books.
        if (verbenaBook == 4)
            return make({H}, true);
        if (verbenaBook >= 0 && verbenaBook <= 3)
            return make(QStringList{W, J} + P(one(B, verbenaBook)) + QStringList{Z, V, H}, true);
        return make(base + QStringList{V, H}, true);
    case 8: return std::nullopt;
    case 12: case 18: return make(base + QStringList{V}, false);
    case 14:
        if (alt)
            return std::nullopt;
        return make(QStringList{J} + P(B) + QStringList{Z}, false);
    case 15: case 17: case 19: case 20: return make(base, true);
    case 16:
        if (alt)
            return std::nullopt;
        return make(base, true);
    // Tallowby's extra files begin with a letter no book code uses ("Y" would take Velmora's books).
    case 4: return make(base + QStringList{QStringLiteral("B*.*")}, true);
    case 21: return make(alt ? base : base + S(B), true);
    case 22:
        if (alt)
            return std::nullopt;
        // A value from 0 to 3 narrows pages and subtitles to one book; other values keep all the
        // edition's books.
        if (farsiBook >= 0 && farsiBook <= 3 && !B.isEmpty()) {
            const QStringList own = one(B, farsiBook);
            return make(QStringList{W, J} + P(own) + QStringList{Z} + S(own) + QStringList{F}, true);
        }
        return make(base + S(B) + QStringList{F}, true);
    case 23:
        // Borrows edition 20's pattern text. The dereference relies on case 20 returning a choice
        // whatever its arguments, so that case must not start returning nullopt.
        if (alt)
            return Choice{editionPattern(20, false)->pattern, true};
        return make(base + S(B), true);
    case 24: return make(alt ? base : base + S(B), true);
    case 26: case 27: case 29: case 30:
        if (alt)
            return std::nullopt;
        return make(base + S(B), true);
    default: return std::nullopt;
    }
}

// The index is a button position, not an edition number: 4 gives edition 11 and 7 gives edition
// 13. Each pattern returned has the inverted flag off, even when the edition's own pattern sets
// it.
std::optional<Choice> bookPattern(int index)
{
    auto plain = [](int edition, std::initializer_list<QString> extra) {
        const QStringList B = bookCodes(edition);
        return make(QStringList{W, J} + P(B) + QStringList{Z} + QStringList(extra), false);
    };
    switch (index) {
    // Built here rather than through editionPattern, whose edition 10 result depends on a pack
    // number. It uses S, so the extra "D" subtitle names are not included, and neither are "*.htm"
    // or "*.cav".
    case 0: return make(QStringList{W, J} + P(bookCodes(10)) + QStringList{Z, M, V} + S(bookCodes(10)), false);
    case 1: return make(QStringList{W, J} + P(bookCodes(9)) + QStringList{Z, M, V} + S(bookCodes(9)), false);
    // Takes the pattern text only and sets the flag afresh. Like cases 3, 5 and 8, it dereferences
    // without a test, which holds as long as those editions return a pattern for these arguments.
    case 2: return Choice{editionPattern(2, true)->pattern, false};
    case 3: return Choice{editionPattern(1, false)->pattern, false};
    case 4: return plain(11, {});
    case 7: return plain(13, {});
    case 12: return plain(5, {});
    case 5: return Choice{editionPattern(3, false)->pattern, false};
    case 8: return Choice{editionPattern(6, false)->pattern, false};
    case 9: return plain(12, {V});
    case 10: return plain(7, {V});
    case 11: return plain(18, {V});
    // A partial pack of edition 10's first book: it takes "*.con" but not "*.can", and pictures
    // only where "L" or "M" follows the two unit characters, apart from the "UAA" and "zzz" files.
    case 6: {
        const QString b = BookCatalogue::edition10BookCode(0);
        return make({W, b + QStringLiteral("U??L*.jpg"), b + QStringLiteral("U??M*.jpg"), b + QStringLiteral("*.con"),
                     b + QStringLiteral("UAA*.*"), Z, V, QStringLiteral("zzz?*.jpg")},
                    false);
    }
    default: return std::nullopt;
    }
}

// Pages of edition 10's first three books, with subtitles for the first only and no general
// "*.wav" or "*.jpg".
Choice allPattern()
{
    const QStringList B = bookCodes(10);
    return make(P(one(B, 0)) + QStringList{Z} + S(one(B, 0)) + P(one(B, 1)) + P(one(B, 2)), true);
}

// Counterpart of edition 2's alt pattern for the second book, with "*.htm" added and only the
// first subtitle prefix.
Choice gavotte2Pattern()
{
    return make(QStringList{W, J} + P(one(bookCodes(2), 1)) + QStringList{Z, M, V} + S({T1}) + QStringList{H}, false);
}

// Pages of edition 10's second and third books; only the second brings its subtitles.
Choice lindmoorSelvaranPattern()
{
    const QStringList B = bookCodes(10);
    return make(QStringList{W, J} + P(one(B, 1)) + QStringList{Z, M, V} + S(one(B, 1)) + P(one(B, 2)), true);
}

Choice lindmoorOmniboundPattern()
{
    const QStringList B = bookCodes(10);
    QStringList parts = QStringList{W, J} + P(one(B, 0)) + QStringList{Z, M, V} + S(one(B, 0));
    // Starts at 1 because the first book's pages are already in the list. The later books add
    // pages but no subtitles.
    for (int i = 1; i < B.size(); ++i)
        parts += P(one(B, i));
    // "OB" is a fixed prefix that does not come from the catalogue, so its pages are listed
    // whatever codes edition 10 has.
    parts += P({QStringLiteral("OB")});
    return make(parts, true);
}

} // namespace PackerPatterns
