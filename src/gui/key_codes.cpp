/*
 * Converts Qt's key, modifier and button values into the plain integers MainForm's handlers
 * expect, so the form never deals with Qt enums. Each function is a pure mapping with no state,
 * and keys without a counterpart come out as 0.
 */
#include "gui/key_codes.h"

namespace korvalen {

int VirtualKeyCode(int qt_key) {
  if ((qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) ||
      (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z)) {
    return qt_key;  // both number these by their ASCII capitals and digits
  }
  // Qt numbers F1 to F24 consecutively, so each one maps by its offset from F1. For example, F5 is
  // Key_F1 + 4, which gives 112 + 4 = 116.
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) return 112 + (qt_key - Qt::Key_F1);
  switch (qt_key) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
      return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    default:
      // Any key not listed above, such as punctuation, returns 0, the "no code" value.
      return 0;
  }
}

// Each modifier sets its own bit, so Shift+Alt gives 1|4 = 5. Other modifiers, such as Meta, are
// ignored.
int ShiftState(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
         (modifiers & Qt::AltModifier ? 4 : 0);
}

// Buttons use the same bit scheme as modifiers: left and middle held together give 1|4 = 5. Any
// other button is dropped.
int ButtonState(Qt::MouseButtons buttons) {
  return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
         (buttons & Qt::MiddleButton ? 4 : 0);
}

}  // namespace korvalen
