// Carrying an entry's path up or down the list with the mouse.
#pragma once

#include <optional>

#include "filelist/file_list.h"
#include "filelist/list_view.h"
#include "platform/window_services.h"

namespace korvalen {

// The move exchanges texts, never entries: each entry the pointer passes over takes the
// moved path and hands its own back, so the path travels one place at a time and stays
// selected.
class EntryMover {
 public:
  // The move's pointer is the picture in `picture_file` ("drag.ico" of the product's files).
  EntryMover(FileList& list, ListView& view, WindowServices& window, Text picture_file);

  void MouseDown();              // any button
  void ItemClick(int position);  // begins a move from the clicked entry
  void MouseMove(int x, int y);  // x, y in the list's client area
  void MouseUp();                // any button

  bool DragActive() const { return drag_active_; }
  // The entry carrying the moved path; none before a click or once that entry is gone.
  std::optional<int> DragItem() const;

 private:
  void ScrollNeighbourIntoView(int hover, int y);

  FileList& list_;
  ListView& view_;
  WindowServices& window_;
  Text picture_file_;
  bool drag_active_ = false;
  std::optional<EntryRef> drag_item_;
};

}  // namespace korvalen
