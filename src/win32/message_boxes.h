// The window's modal message boxes: MessageBoxW, owned by the window.
#pragma once

#include "platform/error_trap.h"
#include "platform/text.h"
#include "win32/windows_api.h"

namespace korvalen::win32 {

class MessageBoxes {
 public:
  void SetOwner(HWND owner) { owner_ = owner; }

  // OK only, no icon.
  void Inform(const Text& title, const Text& text);
  // Yes and No, no icon; true for Yes.
  bool AskYesNo(const Text& title, const Text& question);
  // The warning icon, OK, titled "Application Error".
  void ShowErrorReport(const Text& report);

 private:
  HWND owner_ = nullptr;
};

}  // namespace korvalen::win32
