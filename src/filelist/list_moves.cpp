#include "filelist/list_moves.h"

#include <utility>

namespace korvalen {

EntryMover::EntryMover(FileList& list, ListView& view, WindowServices& window, Text picture_file)
    : list_(list), view_(view), window_(window), picture_file_(std::move(picture_file)) {}

void EntryMover::MouseDown() { drag_active_ = true; }

void EntryMover::ItemClick(int position) {
  if (!view_.SetListPointerPicture(picture_file_)) view_.SetListPointer(ListPointer::kNormal);
  view_.SetDragOutManual();
  if (position < 1 || position > list_.EntryCount()) return;
  list_.SelectEntry(position);
  drag_item_ = list_.RefAt(position);
}

std::optional<int> EntryMover::DragItem() const {
  if (!drag_item_) return std::nullopt;
  return list_.PositionOf(*drag_item_);
}

void EntryMover::MouseMove(int x, int y) {
  // Undoes the hand a button may have shown, unless the window is busy.
  if (!window_.BusyCursor()) window_.SetPointer(WindowPointer::kDefault);
  if (!drag_active_) return;

  const std::optional<int> hover_item = view_.EntryAt(x, y);
  const std::optional<int> drag_item = DragItem();
  if (!hover_item || !drag_item) return;
  if (list_.EntryText(*hover_item) == list_.EntryText(*drag_item)) return;

  Text moved = list_.EntryText(*drag_item);
  list_.SetEntryText(*drag_item, list_.EntryText(*hover_item));
  list_.SetEntryText(*hover_item, std::move(moved));
  list_.SelectEntry(*hover_item);
  drag_item_ = list_.RefAt(*hover_item);
  ScrollNeighbourIntoView(*hover_item, y);
}

void EntryMover::MouseUp() {
  drag_active_ = false;
  view_.SetListPointer(ListPointer::kArrow);
}

// Near the list's own top or bottom edge (within one row), the neighbour beyond that edge is
// scrolled in, so the move can go on past what is shown.
void EntryMover::ScrollNeighbourIntoView(int hover, int y) {
  const int row = view_.RowHeight();
  if (y < row && hover > 1) {
    view_.EnsureEntryVisible(hover - 1);
  } else if (y > view_.ClientHeight() - row && hover < list_.EntryCount()) {
    view_.EnsureEntryVisible(hover + 1);
  }
}

}  // namespace korvalen
