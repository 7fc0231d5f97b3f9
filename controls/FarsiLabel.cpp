/*
 * Sets the margin from the given font's space, so font changes need another call.
 */
#include "controls/FarsiLabel.h"

#include <QFontMetrics>
#include <QLabel>

namespace Controls {

void setFarsiLabelFont(QLabel* label, const QFont& font)
{
    label->setFont(font);
    label->setContentsMargins(0, 0, QFontMetrics(font).horizontalAdvance(u' '), 0);
}

} // namespace Controls
