// The "Add All JSON File(s) In Folder" button and the folder browser it shares.
#pragma once

#include "filelist/file_list.h"
#include "filelist/folder_scan.h"
#include "platform/error_trap.h"
#include "platform/file_system.h"
#include "platform/folder_browser.h"
#include "platform/settings_store.h"
#include "platform/window_services.h"

namespace korvalen {

inline constexpr SettingKey kLastFolderSetting{u"LastFolder", u""};
inline constexpr TextView kSelectFolderPrompt = u"Please select folder:";
inline constexpr TextView kAddFolderLocation = u"in Tindrel2021/08/31.Form1.PushButton9_Click ";

// Opens the browser at `start_folder` when that folder exists, else at its own default.
// Returns the chosen folder, or the empty text when cancelled or when the browser gives a path
// too long to be named. Failures pass to the caller.
Text BrowseForFolder(FolderBrowser& browser, FileSystem& file_system, const Text& prompt,
                     const Text& start_folder);

// Adds every admissible "*.json" file of `folder` (a path ending with a separator) and of every
// folder below it: the scan at label 108, the adding at 110, both under `trap`. Folders the scan
// left out are appended to `skipped`. The folder button and a folder on the command line share it.
void AddJsonFilesOfTree(FileList& list, const Text& folder, FileSystem& file_system,
                        WindowServices& window, ErrorTrap& trap, SkippedFolders& skipped);

// Lets the user choose a folder (starting at LastFolder, which then remembers the choice) and
// adds every admissible "*.json" file of it and of every folder below it. The hourglass shows
// while the tree is scanned, and goes even when the scan fails or the window closes. Folders
// the scan skipped are named in one message after it.
// Failures are reported "in Tindrel2021/08/31.Form1.PushButton9_Click ".
void AddFolderTree(FileList& list, FolderBrowser& browser, SettingsStore& settings,
                   FileSystem& file_system, WindowServices& window);

}  // namespace korvalen
