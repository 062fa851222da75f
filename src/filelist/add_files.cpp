/*
 * Shows the multi-select open dialog and adds each chosen path that IsBadFileName accepts.
 * Rejected paths are named one message at a time.
 */
#include "filelist/add_files.h"

#include <vector>

#include "convert/paths.h"
#include "filelist/admission.h"
#include "platform/error_trap.h"
#include "platform/runtime_error.h"

namespace korvalen {

Text BadFileNameMessage(const Text& path) {
  // The two \r characters separate the path from the explanation.
  return path + u"\r\rwas not added because it has bad characters in the filename.";
}

void AddSelectedFiles(FileList& list, FileDialog& dialog, FileSystem& file_system,
                      WindowServices& window) {
  // Labels by step: 100 the dialog, 102 cancel, 104 one or several, 106-108 one file, 110-114
  // each of several.
  ErrorTrap trap(window, u"in Tindrel2021/08/31.Form1.PushButton8_Click ");
  std::vector<Text> chosen;

  try {
    chosen = dialog.ShowOpen(FileDialogRequest{.title = Text(kAddFilesTitle),
                                               .filter = Text(kJsonFilesFilter),
                                               .multiple_selection = true,
                                               .file_name = Text()});
  } catch (const RuntimeError& error) {
    // A selection too large for the dialog gets its own message, and nothing is added.
    if (error.number == kDialogBufferTooSmall) {
      window.ShowMessage(Text(kTooManyFilesMessage));
      return;
    }
    // The assignment never happened, so if Report returns, chosen is still empty and the function
    // ends at the next check.
    trap.Report(error, 100);
  }
  if (chosen.empty()) return;  // cancelled, or the dialog failed

  if (chosen.size() == 1) {
    const Text& path = chosen.front();
    if (IsBadFileName(file_system, path)) {
      window.ShowMessage(BadFileNameMessage(path));
      return;
    }
    trap.Step(108, [&] { list.AddEntry(path); });
    return;
  }

  // Each path is tested on its own, so a bad one is skipped while the rest are still added.
  for (const Text& part : chosen) {
    Text path;
    // Only paths from a multiple selection are collapsed; a single path is used as the dialog
    // returned it.
    trap.Step(110, [&] { path = CollapseBackslashes(part); });
    if (IsBadFileName(file_system, path)) {
      window.ShowMessage(BadFileNameMessage(path));
      continue;
    }
    trap.Step(114, [&] { list.AddEntry(path); });
  }
}

}  // namespace korvalen
