// Opening folders and addresses with the desktop's default programs (ShellExecuteW).
#pragma once

#include "platform/shell.h"
#include "win32/windows_api.h"

namespace korvalen::win32 {

class Shell final : public korvalen::Shell {
 public:
  void SetOwner(HWND owner) { owner_ = owner; }
  void OpenFolder(const Text& folder) override;
  void ShowFiles(const Text& folder, const std::vector<Text>& files) override;
  void OpenAddress(const Text& address) override;

 private:
  HWND owner_ = nullptr;
};

}  // namespace korvalen::win32
