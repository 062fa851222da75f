// What the core's operations ask of the main window besides its controls.
#pragma once

#include "platform/error_trap.h"
#include "platform/event_pump.h"
#include "platform/text.h"

namespace korvalen {

// The main window's pointer; the hourglass doubles as the busy state (`BusyCursor`) that
// keeps removing and clearing list entries from acting.
enum class WindowPointer : int { kDefault = 0, kHourglass = 11, kCustom = 99 };

class WindowServices : public ErrorReporter, public EventPump {
 public:
  // A message box with OK only, no icon, and the application title as caption.
  virtual void ShowMessage(const Text& text) = 0;
  virtual WindowPointer Pointer() const = 0;
  virtual void SetPointer(WindowPointer pointer) = 0;

  bool BusyCursor() const { return Pointer() == WindowPointer::kHourglass; }
};

}  // namespace korvalen
