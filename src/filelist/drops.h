// Files and folders dropped on the list.
#pragma once

#include <vector>

#include "filelist/file_list.h"
#include "platform/file_system.h"
#include "platform/window_services.h"

namespace korvalen {

inline constexpr int kDropEffectNone = 0;

// The effect a drag over the list may have: none unless the drag offers a list of files.
int DragOverEffect(bool offers_file_list, int proposed_effect);

// In the dropped order: a folder adds every admissible file of any type found in it and below
// it (its own collection, the scan's rules); anything else is added exactly as dropped,
// untested. A path that vanished before the drop, or whose handling fails, is passed over and
// the rest still follow. Folders the scans skipped are named in one message at the end.
void AddDroppedPaths(FileList& list, FileSystem& file_system, WindowServices& window,
                     const std::vector<Text>& paths);

}  // namespace korvalen
