// A file-open dialog answered in advance.
#pragma once

#include <optional>
#include <vector>

#include "platform/file_dialog.h"
#include "platform/runtime_error.h"

namespace korvalen {

class FakeFileDialog : public FileDialog {
 public:
  std::vector<Text> ShowOpen(const FileDialogRequest& request) override {
    requests.push_back(request);
    if (failure) throw *failure;
    return answer;
  }

  std::vector<Text> answer;             // empty: the user cancels
  std::optional<RuntimeError> failure;  // thrown instead of answering
  std::vector<FileDialogRequest> requests;
};

}  // namespace korvalen
