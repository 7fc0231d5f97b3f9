#pragma once
// Numbered message texts (the content's "msg.bin" over the edition's string table), book titles,
// and the scramble of subtitle lines in the page archive.
#include "content/BookCatalogue.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace Module1 {

/// The text of message `code`: the first line of "msg.bin" on the content media whose first three
/// characters are the code in decimal, without the blanks around it; otherwise the edition's
/// string-table entry of that number. Empty when the learner cancels the request for the disc.
QString GetMessageText(int16_t code);

/// The display title of a book by its code (any case); empty for an unknown code.
QString GetBookTitle(const QString& bookCode);

/// A subtitle line scrambled for the page archive, and back. The line keeps its length; its
/// characters come in reverse order, each byte of 0x20..0xFF rotated by a fixed amount within that
/// range (other bytes kept), so no character is lost and no CR, LF or NUL is ever produced.
QString EncodeTextLine(const QString& line);
QString DecodeTextLine(const QString& line);
/// The same on the line's ANSI bytes.
QByteArray EncodeTextLineBytes(const QByteArray& line);
QByteArray DecodeTextLineBytes(const QByteArray& line);

} // namespace Module1
