// The queue of input files: ordered entries holding one path each, and one selection.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/file_system.h"
#include "platform/text.h"

namespace korvalen {

// Lets a view follow the list; positions count from 1.
class FileListObserver {
 public:
  virtual ~FileListObserver() = default;
  virtual void EntryAdded(int /*position*/) {}
  virtual void EntryChanged(int /*position*/) {}
  virtual void EntryRemoved(int /*position*/) {}
  virtual void EntriesCleared() {}
  virtual void SelectionChanged(std::optional<int> /*position*/) {}
};

// Refers to one entry, not to a position: it follows the entry as others are removed and
// refers to nothing once the entry itself is gone.
struct EntryRef {
  std::uint64_t serial = 0;
  friend bool operator==(const EntryRef&, const EntryRef&) = default;
};

class FileList {
 public:
  // Appends at the end; duplicates are kept, nothing is sorted, there is no limit. `identity` is
  // the file's as the adding found it (a folder's listing), if it learned it.
  void AddEntry(Text path, std::optional<FileIdentity> identity = std::nullopt);
  int EntryCount() const { return static_cast<int>(entries_.size()); }
  // Positions outside 1..EntryCount raise run-time error 9 (subscript out of range).
  const Text& EntryText(int position) const;
  // The identity the adding found; nothing once the entry's text has been changed.
  const std::optional<FileIdentity>& EntryIdentity(int position) const;
  void SetEntryText(int position, Text text);
  // Later entries move up one place; removing the selected entry leaves none selected.
  void RemoveEntry(int position);
  void ClearEntries();

  std::optional<int> SelectedEntry() const;
  void SelectEntry(int position);

  EntryRef RefAt(int position) const;
  std::optional<int> PositionOf(EntryRef entry) const;  // none once the entry is gone

  void AddObserver(FileListObserver* observer);
  void RemoveObserver(FileListObserver* observer);

 private:
  struct Entry {
    Text path;
    std::uint64_t serial;
    std::optional<FileIdentity> identity;
  };

  std::size_t IndexOf(int position) const;  // raises 9 when out of range
  template <class Notice>
  void Notify(Notice notice);

  std::vector<Entry> entries_;
  std::optional<std::uint64_t> selected_;
  std::uint64_t next_serial_ = 1;
  std::vector<FileListObserver*> observers_;
};

}  // namespace korvalen
