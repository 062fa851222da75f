// ListView1: a report-style list view with one column that shows the FileList. Positions count
// from 1; points are in the area below the column header, where the rows are.
#pragma once

#include <optional>

#include "filelist/file_list.h"
#include "platform/text.h"
#include "win32/windows_api.h"

namespace korvalen::win32 {

class ListControl final : public FileListObserver {
 public:
  ListControl() = default;
  ListControl(const ListControl&) = delete;
  ListControl& operator=(const ListControl&) = delete;
  ~ListControl() override { Detach(); }

  HWND Create(HWND parent, int id);
  HWND hwnd() const { return hwnd_; }

  // Follows `list` from now on; Detach stops before the list goes away.
  void Attach(FileList& list);
  void Detach();

  std::optional<int> EntryAt(int x, int y) const;
  void EnsureEntryVisible(int position);
  int RowHeight() const;
  int ClientHeight() const;
  int HeaderHeight() const;

  void AddColumn(const Text& header);
  void SetColumnWidth(int pixels);

  // The control's own selection changed (keys, a click): the list follows it.
  void ControlSelected(int index);
  // The list's selection is what Delete and a double-click act on, so that stays highlighted.
  void ShowListSelection();

  void EntryAdded(int position) override;
  void EntryChanged(int position) override;
  void EntryRemoved(int position) override;
  void EntriesCleared() override;
  void SelectionChanged(std::optional<int> position) override;

 private:
  void Rebuild();

  HWND hwnd_ = nullptr;
  FileList* list_ = nullptr;
  int columns_ = 0;
  bool updating_ = false;  // the list's own changes never come back as a user's selection
};

}  // namespace korvalen::win32
