// The "Add JSON File(s)" button: files chosen in the file-open dialog become entries.
#pragma once

#include "filelist/file_list.h"
#include "platform/file_dialog.h"
#include "platform/file_system.h"
#include "platform/window_services.h"

namespace korvalen {

inline constexpr TextView kAddFilesTitle = u"Add File(s) - Hold Ctrl to select multiple files";
inline constexpr TextView kJsonFilesFilter = u"JSON Files (*.json)|*.json|";

// The bad-name message for `path`, and the message for a selection the dialog cannot hold.
Text BadFileNameMessage(const Text& path);
inline constexpr TextView kTooManyFilesMessage =
    u"You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button.";

// One chosen file is added as the dialog returned it; of several, each path has its doubled
// separators collapsed first. A path whose attributes cannot be read is reported, not added.
// Other failures are reported "in Tindrel2021/08/31.Form1.PushButton8_Click ".
void AddSelectedFiles(FileList& list, FileDialog& dialog, FileSystem& file_system,
                      WindowServices& window);

}  // namespace korvalen
