// The desktop's default programs: opening a folder in the file manager, an address in the
// browser. The outcome is never checked; the desktop reports its own problems.
#pragma once

#include "platform/text.h"

namespace korvalen {

class Shell {
 public:
  virtual ~Shell() = default;
  // A folder path in native form; opened even when it does not exist.
  virtual void OpenFolder(const Text& folder) = 0;
  // A web address such as "https://korvalen.example/".
  virtual void OpenAddress(const Text& address) = 0;
};

}  // namespace korvalen
