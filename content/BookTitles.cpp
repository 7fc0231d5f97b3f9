/*
 * Looks up a book's title by its code; an unknown code gives an empty string.
 */
#include "content/BookCatalogue.h"
#include "content/MessageTexts.h"

namespace Module1 {

QString GetBookTitle(const QString& bookCode)
{
    const BookCatalogue::Book* b = BookCatalogue::findCode(bookCode);
    return b ? QString::fromLatin1(b->title) : QString();
}

} // namespace Module1
