// The desktop's default programs through QDesktopServices.
#pragma once

#include "platform/shell.h"

namespace korvalen {

class QtShell : public Shell {
 public:
  void OpenFolder(const Text& folder) override;
  void OpenAddress(const Text& address) override;
};

}  // namespace korvalen
