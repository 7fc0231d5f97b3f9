#pragma once
// The Farsi typing test of the start screen (design mode of edition 22): keys of a Latin keyboard
// type Farsi letters into a logical text, which the box shows laid out right to left.
#include <QString>
#include <optional>

namespace Shell {

/// The Farsi letter a key types (keys compared case-sensitively); none for a key the test lacks.
/// A space types a space; Backspace is no letter (see ApplyTypingKey).
std::optional<QChar> TypingTestLetter(QChar key);

struct TypingEdit {
    QString text; ///< the logical text after the key
    int cursor;   ///< the logical insertion point after the key
};

/// Applies a typed character code to the logical text at the logical insertion point: a letter of
/// the test is inserted there, Backspace (8) removes the character before it. None for any other
/// key: the caller says "error" and lets the box take the key as it is.
std::optional<TypingEdit> ApplyTypingKey(const QString& text, int cursor, char16_t key);

} // namespace Shell
