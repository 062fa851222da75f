// The file-open dialog of the "Add JSON File(s)" button.
#pragma once

#include <vector>

#include "platform/text.h"

namespace korvalen {

struct FileDialogRequest {
  Text title;
  // Pairs of display name and pattern, each followed by "|": "JSON Files (*.json)|*.json|".
  Text filter;
  bool multiple_selection = false;
  // The dialog's file name, which is also its result; empty so a cancel never returns an old
  // selection.
  Text file_name;
};

class FileDialog {
 public:
  virtual ~FileDialog() = default;
  // The chosen files as whole paths in the dialog's order; empty when the user cancels. A
  // dialog with a fixed result buffer throws RuntimeError 20476 when the names do not fit.
  virtual std::vector<Text> ShowOpen(const FileDialogRequest& request) = 0;
};

}  // namespace korvalen
