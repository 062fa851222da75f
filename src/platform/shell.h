// The desktop's default programs: opening a folder in the file manager, an address in the
// browser. The outcome is never checked; the desktop reports its own problems.
#pragma once

#include <vector>

#include "platform/text.h"

namespace korvalen {

class Shell {
 public:
  virtual ~Shell() = default;
  // A folder path in native form; opened even when it does not exist.
  virtual void OpenFolder(const Text& folder) = 0;
  // Opens `folder` with `files` (paths inside it) selected and scrolled into view where the
  // file manager can be asked to; else just the folder.
  virtual void ShowFiles(const Text& folder, const std::vector<Text>& /*files*/) {
    OpenFolder(folder);
  }
  // A web address such as "https://korvalen.example/".
  virtual void OpenAddress(const Text& address) = 0;
};

}  // namespace korvalen
