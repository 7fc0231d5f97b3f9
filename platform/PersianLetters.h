#pragma once
// Windows-1256 has no Persian yeh and stores it as the Arabic yeh (0xED); its 0xDF is the Arabic kaf.
// Text that reaches a Farsi reader shows the Persian letters, and names typed with either form are
// one name.
#include <QString>

namespace Platform {

/// The same text with the Arabic yeh (U+064A) and kaf (U+0643) written as the Persian yeh (U+06CC)
/// and keheh (U+06A9); every other character as it is. For what is shown to a Farsi reader.
inline QString persianLetters(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out) {
        if (c.unicode() == 0x064A)
            c = QChar(0x06CC);
        else if (c.unicode() == 0x0643)
            c = QChar(0x06A9);
    }
    return out;
}

/// The same text in the one form code page 1256 stores of each letter that has two: the Persian yeh
/// (U+06CC, which 1256 lacks) as the Arabic yeh (U+064A), the Arabic kaf (U+0643) as keheh (U+06A9,
/// the kaf a Farsi keyboard types); every other character as it is. Two texts that samePersianName
/// holds one name have the same stored form (letter case aside).
inline QString storedLetters(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out) {
        if (c.unicode() == 0x06CC)
            c = QChar(0x064A);
        else if (c.unicode() == 0x0643)
            c = QChar(0x06A9);
    }
    return out;
}

/// True when two names are one name: the yeh and kaf forms are the same letter, Latin letters match
/// without regard to case.
inline bool samePersianName(QStringView a, QStringView b)
{
    return persianLetters(a).compare(persianLetters(b), Qt::CaseInsensitive) == 0;
}

} // namespace Platform
