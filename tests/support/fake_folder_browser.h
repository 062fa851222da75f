// A folder browser answered in advance.
#pragma once

#include <optional>
#include <vector>

#include "platform/folder_browser.h"
#include "platform/runtime_error.h"

namespace korvalen {

class FakeFolderBrowser : public FolderBrowser {
 public:
  struct Call {
    Text prompt;
    Text start_folder;
  };

  Text ChooseFolder(const Text& prompt, const Text& start_folder) override {
    calls.push_back(Call{prompt, start_folder});
    if (failure) throw *failure;
    return answer;
  }

  Text answer;  // empty: the user cancels
  std::optional<RuntimeError> failure;
  std::vector<Call> calls;
};

}  // namespace korvalen
