#pragma once
// Codes and conversions the program's own controls share: the button and modifier codes their mouse
// and key events carry, and their colour values (whole numbers round through Vb::CLng).
#include "core/VbRuntime.h"

#include <QColor>
#include <QPalette>
#include <Qt>

#include <cmath>
#include <cstdint>

namespace Controls {

/// Modifier code of the mouse and key events: 1 Shift, 2 Ctrl, 4 Alt, added.
inline int shiftCode(Qt::KeyboardModifiers m)
{
    return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) | ((m & Qt::AltModifier) ? 4 : 0);
}

/// Button code of a mouse event: 1 left, 2 right, 4 middle, 0 any other.
inline int buttonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

/// A colour value (32 bits, red in the low byte; 0x80000000 + n is system colour n) in the palette;
/// a system colour without a role of its own takes `otherSystemRole`.
inline QColor colourOf(uint32_t value, const QPalette& palette, QPalette::ColorRole otherSystemRole)
{
    if (value & 0x80000000u) {
        switch (value & 0xffu) {
        case 5: return palette.color(QPalette::Base);
        case 8: return palette.color(QPalette::Text);
        case 15: return palette.color(QPalette::Button);
        case 18: return palette.color(QPalette::ButtonText);
        default: return palette.color(otherSystemRole);
        }
    }
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

} // namespace Controls
