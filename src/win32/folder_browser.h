// The folder chooser: the shell's folder browser, with the new dialog style.
#pragma once

#include "platform/folder_browser.h"
#include "win32/windows_api.h"

namespace korvalen::win32 {

class FolderBrowser final : public korvalen::FolderBrowser {
 public:
  void SetOwner(HWND owner) { owner_ = owner; }
  Text ChooseFolder(const Text& prompt, const Text& start_folder) override;

 private:
  HWND owner_ = nullptr;
};

}  // namespace korvalen::win32
