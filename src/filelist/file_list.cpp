/*
 * Keeps entries in the order they were added, each with a serial from next_serial_. The selection
 * and EntryRef hold serials rather than positions, so they survive removals, and PositionOf finds
 * a serial again by binary search. Each change updates the state first and then tells every
 * observer.
 */
#include "filelist/file_list.h"

#include <algorithm>
#include <utility>

#include "platform/runtime_error.h"

namespace korvalen {

template <class Notice>
void FileList::Notify(Notice notice) {
  // A copy, so an observer may detach itself while being told.
  const std::vector<FileListObserver*> observers = observers_;
  for (FileListObserver* observer : observers) notice(*observer);
}

std::size_t FileList::IndexOf(int position) const {
  // Positions count from 1, so 1 maps to index 0.
  if (position < 1 || position > EntryCount()) Raise(kSubscriptOutOfRange);
  return static_cast<std::size_t>(position - 1);
}

void FileList::AddEntry(Text path, std::optional<FileIdentity> identity) {
  // Serials start at 1, so a default EntryRef with serial 0 never matches an entry.
  entries_.push_back(Entry{std::move(path), next_serial_++, identity});
  const int position = EntryCount();
  Notify([&](FileListObserver& o) { o.EntryAdded(position); });
}

const Text& FileList::EntryText(int position) const { return entries_[IndexOf(position)].path; }

const std::optional<FileIdentity>& FileList::EntryIdentity(int position) const {
  return entries_[IndexOf(position)].identity;
}

void FileList::SetEntryText(int position, Text text) {
  entries_[IndexOf(position)].path = std::move(text);
  // New text may name another file, so the identity found at adding no longer applies.
  entries_[IndexOf(position)].identity.reset();
  Notify([&](FileListObserver& o) { o.EntryChanged(position); });
}

void FileList::RemoveEntry(int position) {
  const std::size_t index = IndexOf(position);
  // The selection is checked before erasing, while the entry is still present.
  const bool was_selected = selected_ == entries_[index].serial;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  // Cleared before any notice, so an observer that calls SelectedEntry during EntryRemoved already
  // sees no selection.
  if (was_selected) selected_.reset();
  Notify([&](FileListObserver& o) { o.EntryRemoved(position); });
  if (was_selected) Notify([](FileListObserver& o) { o.SelectionChanged(std::nullopt); });
}

void FileList::ClearEntries() {
  entries_.clear();
  const bool had_selection = selected_.has_value();
  selected_.reset();
  Notify([](FileListObserver& o) { o.EntriesCleared(); });
  if (had_selection) Notify([](FileListObserver& o) { o.SelectionChanged(std::nullopt); });
}

std::optional<int> FileList::SelectedEntry() const {
  if (!selected_) return std::nullopt;
  // The position is found again on each call, because removals shift positions.
  return PositionOf(EntryRef{*selected_});
}

void FileList::SelectEntry(int position) {
  const std::uint64_t serial = entries_[IndexOf(position)].serial;
  // Selecting the entry that is already selected sends no notice.
  if (selected_ == serial) return;
  selected_ = serial;
  Notify([&](FileListObserver& o) { o.SelectionChanged(position); });
}

EntryRef FileList::RefAt(int position) const {
  return EntryRef{entries_[IndexOf(position)].serial};
}

std::optional<int> FileList::PositionOf(EntryRef entry) const {
  // Serials grow with every append and entries never change places, so they stay sorted.
  const auto found =
      std::lower_bound(entries_.begin(), entries_.end(), entry.serial,
                       [](const Entry& e, std::uint64_t serial) { return e.serial < serial; });
  // A serial that has been removed gives no position.
  if (found == entries_.end() || found->serial != entry.serial) return std::nullopt;
  return static_cast<int>(found - entries_.begin()) + 1;
}

void FileList::AddObserver(FileListObserver* observer) { observers_.push_back(observer); }

// std::erase removes every copy of the pointer, so an observer added twice is fully detached.
void FileList::RemoveObserver(FileListObserver* observer) { std::erase(observers_, observer); }

}  // namespace korvalen
