/*
 * Mirrors a FileList in a single-selection report list view. As a FileListObserver it inserts,
 * renames and deletes rows as the list changes, and it pushes the list's selection into the
 * control. List positions count from 1 and rows from 0, so every call shifts by one. Each change
 * the code makes itself runs under an Updating guard, so ControlSelected ignores the selection
 * notifications the control sends back and only a user's choice reaches the list.
 */
#include "win32/list_control.h"

#include <algorithm>
#include <string>

#include "platform/native_name.h"
#include "platform/win32_text.h"
#include "win32/windows_api.h"

namespace korvalen::win32 {
namespace {

// Raises the flag for its own lifetime and then restores the earlier value rather than false, so
// nested guards, such as Rebuild calling EntryAdded, keep it raised until the outermost one ends.
class Updating {
 public:
  explicit Updating(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~Updating() { flag_ = was_; }
  Updating(const Updating&) = delete;
  Updating& operator=(const Updating&) = delete;

 private:
  bool& flag_;
  bool was_;
};

}  // namespace

HWND ListControl::Create(HWND parent, int id) {
  hwnd_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"ListView1",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                              LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                          0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                          GetModuleHandleW(nullptr), nullptr);
  SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER,
               LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  return hwnd_;
}

void ListControl::Attach(FileList& list) {
  Detach();
  list_ = &list;
  list_->AddObserver(this);
  Rebuild();
}

void ListControl::Detach() {
  if (list_ != nullptr) list_->RemoveObserver(this);
  list_ = nullptr;
}

void ListControl::Rebuild() {
  const Updating updating(updating_);
  ListView_DeleteAllItems(hwnd_);
  if (list_ == nullptr) return;
  // Entries are added in order, so each new row at index position - 1 lands at the end.
  for (int position = 1; position <= list_->EntryCount(); ++position) EntryAdded(position);
  SelectionChanged(list_->SelectedEntry());
}

void ListControl::AddColumn(const Text& header) {
  std::wstring text = WideOf(header);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.pszText = text.data();
  column.cx = 100;
  // Inserting at index columns_ appends the column; every column starts 100 pixels wide.
  ListView_InsertColumn(hwnd_, columns_, &column);
  ++columns_;
}

void ListControl::SetColumnWidth(int pixels) {
  // Only the first column is resized; before any AddColumn there is nothing to size.
  if (columns_ > 0) ListView_SetColumnWidth(hwnd_, 0, pixels);
}

void ListControl::EntryAdded(int position) {
  const Updating updating(updating_);
  std::wstring text = WideOf(DisplayName(list_->EntryText(position)));
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = position - 1;
  item.pszText = text.data();
  ListView_InsertItem(hwnd_, &item);
}

void ListControl::EntryChanged(int position) {
  std::wstring text = WideOf(DisplayName(list_->EntryText(position)));
  ListView_SetItemText(hwnd_, position - 1, 0, text.data());
}

void ListControl::EntryRemoved(int position) {
  const Updating updating(updating_);
  ListView_DeleteItem(hwnd_, position - 1);
  // After a delete, the list's current selection is shown again, since the deleted row may have
  // been the highlighted one.
  SelectionChanged(list_->SelectedEntry());
}

void ListControl::EntriesCleared() {
  const Updating updating(updating_);
  ListView_DeleteAllItems(hwnd_);
}

void ListControl::SelectionChanged(std::optional<int> position) {
  const Updating updating(updating_);
  // Index -1 clears the selected state on every row; a position outside 1 to the row count leaves
  // no row selected.
  ListView_SetItemState(hwnd_, -1, 0, LVIS_SELECTED);
  if (position && *position >= 1 && *position <= ListView_GetItemCount(hwnd_)) {
    ListView_SetItemState(hwnd_, *position - 1, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
  }
}

void ListControl::ControlSelected(int index) {
  if (updating_ || list_ == nullptr || index < 0) return;
  // Only a real change is passed on, so choosing the already selected row again sends nothing to
  // the list.
  if (list_->SelectedEntry() != index + 1) list_->SelectEntry(index + 1);
}

void ListControl::ShowListSelection() {
  if (list_ != nullptr) SelectionChanged(list_->SelectedEntry());
}

int ListControl::HeaderHeight() const {
  HWND header = ListView_GetHeader(hwnd_);
  RECT rect{};
  if (header == nullptr || !IsWindowVisible(header) || !GetWindowRect(header, &rect)) return 0;
  return rect.bottom - rect.top;
}

int ListControl::ClientHeight() const {
  RECT client{};
  GetClientRect(hwnd_, &client);
  // The client height less the header, never negative: a client height of 200 with a 24-pixel
  // header gives 176 pixels of rows.
  return std::max(0, static_cast<int>(client.bottom) - HeaderHeight());
}

int ListControl::RowHeight() const {
  RECT row{};
  if (ListView_GetItemCount(hwnd_) > 0 && ListView_GetItemRect(hwnd_, 0, &row, LVIR_BOUNDS) &&
      row.bottom > row.top) {
    return row.bottom - row.top;
  }
  // No row to measure: the font's line height, as the control spaces its rows.
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  // For example, a font height of 16 gives 18 pixels per row.
  return metrics.tmHeight + 2;
}

std::optional<int> ListControl::EntryAt(int x, int y) const {
  RECT client{};
  GetClientRect(hwnd_, &client);
  // Past the visible rows the control would still name a row, one scrolled out of sight.
  if (x < 0 || y < 0 || x >= client.right || y >= ClientHeight()) return std::nullopt;
  // The whole row counts, also right of the column's end.
  const int index = ListView_GetTopIndex(hwnd_) + y / std::max(1, RowHeight());
  // y is measured below the header: with top index 5, row height 18 and y 40, the index is 5 + 2 =
  // 7, which is entry 8 if that many rows exist.
  if (index >= ListView_GetItemCount(hwnd_)) return std::nullopt;
  return index + 1;
}

void ListControl::EnsureEntryVisible(int position) {
  ListView_EnsureVisible(hwnd_, position - 1, FALSE);
}

}  // namespace korvalen::win32
