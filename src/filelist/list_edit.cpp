/*
 * Removes the selected entry on Delete and empties the list; both do nothing while the busy cursor
 * shows, and clearing reports any failure through an error trap.
 */
#include "filelist/list_edit.h"

#include "platform/error_trap.h"
#include "platform/runtime_error.h"

namespace korvalen {

void RemoveSelectedEntry(FileList& list, WindowServices& window) {
  if (window.BusyCursor() || list.EntryCount() < 1) return;
  if (const std::optional<int> selected = list.SelectedEntry()) list.RemoveEntry(*selected);
}

void ListKeyDown(FileList& list, WindowServices& window, int key_code, int /*shift*/) {
  if (key_code == kDeleteKeyCode) RemoveSelectedEntry(list, window);
}

void ClearList(FileList& list, WindowServices& window) {
  ErrorTrap trap(window, u"in Tindrel2021/08/31.Form1.PushButton4_Click ");
  // The trap reports the last step reached: 100 before the busy check passes, 102 while clearing.
  int label = 100;
  try {
    if (window.BusyCursor()) return;
    label = 102;
    list.ClearEntries();
  } catch (const RuntimeError& error) {
    trap.Report(error, label);
  }
}

}  // namespace korvalen
