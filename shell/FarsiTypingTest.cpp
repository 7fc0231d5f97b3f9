/*
 * Applies one typed character to a text and returns the result as a new value. ApplyTypingKey
 * handles Backspace itself and asks TypingTestLetter, a plain table search, for the rest. Neither
 * keeps state, so the caller must store the returned text and cursor and pass both in with the
 * next key.
 */
#include "shell/FarsiTypingTest.h"

#include <algorithm>

namespace Shell {
namespace {

struct KeyLetter {
    char16_t key;
    char16_t letter;
};

// The test's keyboard: mostly the letter's place on a Persian keyboard.
constexpr KeyLetter kKeys[] = {
    {u'a', 0x0634}, {u'b', 0x0630}, {u'c', 0x0632}, {u'd', 0x064A}, {u'e', 0x062B}, {u'f', 0x0628},
    {u'g', 0x0644}, {u'h', 0x0627}, {u'i', 0x0647}, {u'j', 0x062A}, {u'k', 0x0646}, {u'l', 0x0645},
    {u'm', 0x0626}, {u'n', 0x062F}, {u'o', 0x062E}, {u'p', 0x062D}, {u'q', 0x0636}, {u'r', 0x0642},
    {u's', 0x0633}, {u't', 0x0641}, {u'u', 0x0639}, {u'v', 0x0631}, {u'w', 0x0635}, {u'x', 0x0637},
    {u'y', 0x063A}, {u'z', 0x0638}, {u'C', 0x0698}, {u'[', 0x062C}, {u']', 0x0686}, {u';', 0x06A9},
    {u'\'', 0x06AF}, {u',', 0x0648}, {0x067E, 0x067E}, {u' ', u' '},
};

} // namespace

std::optional<QChar> TypingTestLetter(QChar key)
{
    for (const KeyLetter& k : kKeys)
        if (k.key == key.unicode())
            return QChar(k.letter);
    return std::nullopt;
}

std::optional<TypingEdit> ApplyTypingKey(const QString& text, int cursor, char16_t key)
{
    // A cursor outside the text moves to the nearer end: in a four-letter text, -3 becomes 0 and 9
    // becomes 4.
    const int at = std::clamp(cursor, 0, int(text.size()));
    if (key == 8) {
        // Backspace at the start returns the text unchanged, since nullopt would count as an
        // error.
        if (at == 0)
            return TypingEdit{text, 0};
        QString t = text;
        t.remove(at - 1, 1);
        return TypingEdit{t, at - 1};
    }
    const std::optional<QChar> letter = TypingTestLetter(QChar(key));
    if (!letter)
        return std::nullopt;
    QString t = text;
    t.insert(at, *letter);
    return TypingEdit{t, at + 1};
}

} // namespace Shell
