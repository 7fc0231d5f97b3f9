/*
 * Walks the header's constant table row by row, so lists keep table order and the returned row
 * pointers stay valid for the whole run.
 */
#include "core/BookCatalogue.h"

namespace BookCatalogue {

const Book* books(int& count)
{
    count = int(std::size(kBooks));
    return kBooks;
}

const Book* findCode(const QString& code)
{
    if (code.isEmpty())
        return nullptr;
    for (const Book& b : kBooks)
        if (code.compare(QLatin1String(b.code), Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

QStringList editionBookCodes(int edition)
{
    // Edition 25 becomes 5 here, so it lists S1 and S2.
    const int series = seriesEdition(edition);
    QStringList out;
    for (const Book& b : kBooks)
        if (b.edition == series)
            out << QString::fromLatin1(b.code);
    return out;
}

QString edition10BookCode(int index)
{
    return QString::fromLatin1(code(10, index));
}

} // namespace BookCatalogue
