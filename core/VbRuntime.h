#pragma once
// The number and text conversions every stored value goes through: numbers typed into boxes or
// kept as text, whole-number conversions and blank trimming behave the same in every subsystem.
#include <QString>
#include <cstdint>

namespace Vb {

/// The number a text begins with: blanks (space, tab, line break) before it skipped, an optional
/// sign, digits, and one decimal point with the digits after it; reading stops at the first
/// character that cannot continue the number. 0 when the text begins with no number.
double Val(const QString& text);

/// A whole number of 32 bits, halves to the even neighbour (8.5 gives 8, 9.5 gives 10); values
/// beyond the range are held at its ends, a value that is no number gives 0.
int32_t CLng(double v);

/// A whole number as text with a leading blank where it is not negative (" 12", "-3").
QString Str(qint64 n);

/// The text without the spaces at its start and end (tabs and other blanks stay).
QString Trim(const QString& text);

} // namespace Vb
