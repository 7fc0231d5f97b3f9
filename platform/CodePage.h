#pragma once
// ANSI text of records and files <-> Unicode. Decoding is total; encoding reports what it cannot store.
#include <QByteArray>
#include <QString>

namespace Platform {

enum class CodePage { Windows1256, Windows1252 };

/// Every byte maps to exactly one character, so decode(encode(x)) and encode(decode(b)) are exact.
QString decodeAnsi(QByteArrayView bytes, CodePage cp = CodePage::Windows1256);

struct AnsiText {
    QByteArray bytes;     ///< the encoded text; a character the code page lacks becomes '?'
    QString unmappable;   ///< each character that could not be stored, once, in order of appearance
    bool ok() const { return unmappable.isEmpty(); }
};

/// Persian yeh (U+06CC) is stored as 0xED in Windows-1256, the best fit Windows uses.
AnsiText encodeAnsi(QStringView text, CodePage cp = CodePage::Windows1256);

/// Convenience for fields where a lossy '?' is acceptable (the caller does not show the loss).
QByteArray toAnsi(QStringView text, CodePage cp = CodePage::Windows1256);

} // namespace Platform
