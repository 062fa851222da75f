// A list display with fixed rows, recording scrolls and pointer changes.
#pragma once

#include <optional>
#include <vector>

#include "filelist/list_view.h"

namespace korvalen {

// Rows of `row_height` pixels from the top, the first shown row being `first_visible`.
class FakeListView : public ListView {
 public:
  void EnsureEntryVisible(int position) override { scrolled_to.push_back(position); }
  std::optional<int> EntryAt(int /*x*/, int y) const override {
    if (y < 0 || y >= client_height) return std::nullopt;
    const int position = first_visible + y / row_height;
    if (position > entry_count) return std::nullopt;
    return position;
  }
  int ClientHeight() const override { return client_height; }
  int RowHeight() const override { return row_height; }
  void SetListPointer(ListPointer value) override { pointer = value; }
  bool SetListPointerPicture(const Text& file) override {
    picture_requests.push_back(file);
    if (!picture_loads) return false;
    pointer = ListPointer::kPicture;
    return true;
  }
  void SetDragOutManual() override { drag_out_manual = true; }

  int entry_count = 0;  // rows past this are empty space
  int first_visible = 1;
  int row_height = 20;
  int client_height = 200;
  bool picture_loads = true;

  std::vector<int> scrolled_to;
  std::vector<Text> picture_requests;
  ListPointer pointer = ListPointer::kNormal;
  bool drag_out_manual = false;
};

}  // namespace korvalen
