#pragma once
// A label that sets Farsi against its right edge: the first letter's ink reaches past its advance,
// so set flush it touches the edge or is cut. Such a label keeps a space's width clear there.
#include <QFont>

class QLabel;

namespace Controls {

/// Gives a right-aligned label that shows Farsi its font and keeps one space's width of that font
/// clear at its right edge (the label's own margin and frame come on top).
void setFarsiLabelFont(QLabel* label, const QFont& font);

} // namespace Controls
