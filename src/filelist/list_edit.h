// Removing entries and emptying the list; neither acts while the hourglass shows.
#pragma once

#include "filelist/file_list.h"
#include "platform/window_services.h"

namespace korvalen {

inline constexpr int kDeleteKeyCode = 46;

// Removes the selected entry; nothing while busy, with an empty list or with none selected.
void RemoveSelectedEntry(FileList& list, WindowServices& window);

// Delete, with any shift state, removes the selected entry; every other key is ignored.
void ListKeyDown(FileList& list, WindowServices& window, int key_code, int shift);

// Empties the list unless busy. A failure is reported
// "in Tindrel2021/08/31.Form1.PushButton4_Click " and ends the operation.
void ClearList(FileList& list, WindowServices& window);

}  // namespace korvalen
