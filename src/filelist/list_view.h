// What the list operations ask of the list's display beyond following the FileList.
#pragma once

#include <optional>

#include "platform/text.h"

namespace korvalen {

// The list's own pointer: the system's normal one, the arrow, or a loaded picture.
enum class ListPointer : int { kNormal = 0, kArrow = 1, kPicture = 99 };

class ListView {
 public:
  virtual ~ListView() = default;
  virtual void EnsureEntryVisible(int position) = 0;
  // The entry under a point of the list's client area (pixels from its top left), or none.
  virtual std::optional<int> EntryAt(int x, int y) const = 0;
  virtual int ClientHeight() const = 0;
  virtual int RowHeight() const = 0;

  virtual void SetListPointer(ListPointer pointer) = 0;
  // Loads `picture_file` and shows it as the list's pointer; false, with the pointer left as
  // it was, when the file cannot be loaded.
  virtual bool SetListPointerPicture(const Text& picture_file) = 0;
  // Pressing and moving an entry must not start a drag out of the list.
  virtual void SetDragOutManual() = 0;
};

}  // namespace korvalen
