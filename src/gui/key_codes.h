// Qt's keys, buttons and modifiers in the numbering the window's event handlers use.
#pragma once

#include <Qt>

namespace korvalen {

// The virtual-key code of a key (Delete 46, Backspace 8, "A" 65, ...); 0 when it has none.
int VirtualKeyCode(int qt_key);
// Shift 1, Ctrl 2, Alt 4, added up.
int ShiftState(Qt::KeyboardModifiers modifiers);
// Left 1, right 2, middle 4, added up.
int ButtonState(Qt::MouseButtons buttons);

}  // namespace korvalen
