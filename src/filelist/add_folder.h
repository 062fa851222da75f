// The "Add All JSON File(s) In Folder" button and the folder browser it shares.
#pragma once

#include "filelist/file_list.h"
#include "platform/file_system.h"
#include "platform/folder_browser.h"
#include "platform/settings_store.h"
#include "platform/window_services.h"

namespace korvalen {

inline constexpr TextView kLastFolderKey = u"LastFolder";
inline constexpr TextView kSelectFolderPrompt = u"Please select folder:";

// Opens the browser at `start_folder` when that folder exists, else at its own default.
// Returns the chosen folder, or the empty text when cancelled or when the browser gives a path
// too long to be named. Failures pass to the caller.
Text BrowseForFolder(FolderBrowser& browser, FileSystem& file_system, const Text& prompt,
                     const Text& start_folder);

// Lets the user choose a folder (starting at LastFolder, which then remembers the choice) and
// adds every admissible "*.json" file of it and of every folder below it. The hourglass shows
// while the tree is scanned, and goes even when the scan fails or the window closes. Folders
// the scan skipped are named in one message after it.
// Failures are reported "in Tindrel2021/08/31.Form1.PushButton9_Click ".
void AddFolderTree(FileList& list, FolderBrowser& browser, SettingsStore& settings,
                   FileSystem& file_system, WindowServices& window);

}  // namespace korvalen
