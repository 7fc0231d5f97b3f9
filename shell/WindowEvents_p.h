#pragma once
// The event arguments of the shell's windows as their handlers take them.
#include <Qt>

namespace Shell {

/// The Shift argument: 1 Shift, 2 Ctrl, 4 Alt.
inline int shiftOf(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

/// The Button argument: 1 left, 2 right, 4 middle.
inline int buttonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

/// Key codes as the handlers compare them (Esc 27, F4 115); other keys keep Qt's code.
inline int keyCodeOf(int qtKey)
{
    if (qtKey == Qt::Key_Escape)
        return 27;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return 112 + (qtKey - Qt::Key_F1);
    return qtKey;
}

} // namespace Shell
