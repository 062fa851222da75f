#include "filelist/drops.h"

#include "filelist/folder_scan.h"
#include "platform/path_style.h"
#include "platform/runtime_error.h"

namespace korvalen {

int DragOverEffect(bool offers_file_list, int proposed_effect) {
  return offers_file_list ? proposed_effect : kDropEffectNone;
}

void AddDroppedPaths(FileList& list, FileSystem& file_system, WindowServices& window,
                     const std::vector<Text>& paths) {
  SkippedFolders skipped;
  for (const Text& path : paths) {
    try {
      if (file_system.Attributes(path) & kAttrDirectory) {
        FolderList folders{path + kNativeSeparator};
        FolderListings listings;
        GetSubDirectories2016(folders, true, file_system, window, &skipped, &listings);
        AddFilesOfFolders(list, file_system, folders, u"*.*", &listings);
      } else {
        list.AddEntry(path);
      }
    } catch (const RuntimeError&) {
      // The drop has no report of its own: this path is passed over, the others still come.
    }
  }
  // One word for the whole drop, however many folders it held.
  if (!skipped.empty()) window.ShowMessage(SkippedFoldersMessage(skipped));
}

}  // namespace korvalen
