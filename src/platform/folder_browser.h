// The folder chooser shared by "Add All JSON File(s) In Folder" and the output-folder button.
#pragma once

#include "platform/text.h"

namespace korvalen {

class FolderBrowser {
 public:
  virtual ~FolderBrowser() = default;
  // Shows `prompt` and opens with `start_folder` selected; an empty start folder leaves the
  // browser at its own default. Returns the chosen folder, or the empty text on cancel.
  virtual Text ChooseFolder(const Text& prompt, const Text& start_folder) = 0;
};

}  // namespace korvalen
