// The desktop's default programs through QDesktopServices, and the file manager through
// its D-Bus interface where there is one.
#pragma once

#include "platform/shell.h"

namespace korvalen {

class QtShell : public Shell {
 public:
  void OpenFolder(const Text& folder) override;
  void ShowFiles(const Text& folder, const std::vector<Text>& files) override;
  void OpenAddress(const Text& address) override;
};

}  // namespace korvalen
