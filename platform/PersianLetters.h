#pragma once
// Windows-1256 has no Persian yeh and stores it as the Arabic yeh (0xED); its 0xDF is the Arabic kaf.
// Text that reaches a Farsi reader shows the Persian letters. A name keeps the kaf it was typed with
// (1256 stores both kafs), and a new name is not let in beside one that differs from it only there.
#include <QString>

namespace Platform {

/// The same text with the Arabic yeh (U+064A) and kaf (U+0643) written as the Persian yeh (U+06CC)
/// and keheh (U+06A9); every other character as it is. For text shown to a Farsi reader (a name is
/// shown with shownName).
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

/// The same text with the Persian yeh (U+06CC, which code page 1256 lacks) as the Arabic yeh
/// (U+064A) 1256 stores for it; every other character as it is. The kaf stays as written: 1256
/// keeps the Arabic kaf and the keheh apart, so two names may differ there alone.
inline QString storedLetters(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out)
        if (c.unicode() == 0x06CC)
            c = QChar(0x064A);
    return out;
}

/// A stored name as a Farsi reader is shown it: the Arabic yeh as the Persian yeh, the kaf as
/// written (storedLetters gives the stored name back).
inline QString shownName(QStringView name)
{
    QString out = name.toString();
    for (QChar& c : out)
        if (c.unicode() == 0x064A)
            c = QChar(0x06CC);
    return out;
}

/// True when two names are one stored name: the yeh forms are one letter (1256 has one), Latin
/// letters match without regard to case, the kaf counts as written. Finds a learner by her name.
inline bool sameStoredName(QStringView a, QStringView b)
{
    return storedLetters(a).compare(storedLetters(b), Qt::CaseInsensitive) == 0;
}

/// The zero-width non-joiner a Farsi keyboard types between the parts of a name: it parts
/// the letters as a space does, and in a list the two look alike.
inline constexpr char16_t ZeroWidthNonJoiner = 0x200C;

/// The text as a reader takes it: persianLetters, a zero-width non-joiner as a space.
inline QString readAlike(QStringView text)
{
    QString out = persianLetters(text);
    out.replace(QChar(ZeroWidthNonJoiner), QChar(u' '));
    return out;
}

/// True when a reader takes two names for one: the yeh and kaf forms are the same letter, a
/// zero-width non-joiner is a space, Latin letters match without regard to case. A new name that is
/// one with a name in use is refused.
inline bool samePersianName(QStringView a, QStringView b)
{
    return readAlike(a).compare(readAlike(b), Qt::CaseInsensitive) == 0;
}

} // namespace Platform
