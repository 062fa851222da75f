// The element names of JSON keys, remembered: documents repeat the same few keys in every
// record, and a name found again costs a hash and a compare instead of a fresh encoding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace korvalen {

class KeyNameCache {
 public:
  KeyNameCache();

  // AppendKeyName's name of a checked key body. The view lives until the next call on this
  // thread, and the 16 bytes after it may be read (CopyPadded).
  std::string_view NameOf(std::string_view body);

 private:
  static constexpr std::size_t kSlots = 256;
  // Longer keys are encoded each time: they are rarely repeated and would hold memory.
  static constexpr std::size_t kLongestKey = 64;

  struct Slot {
    std::string key;   // as written in the input; a key never fills a slot it does not fit
    std::string name;  // followed by kCopyPadding bytes
    std::size_t name_size = 0;
    bool used = false;
  };

  using Slots = std::array<Slot, kSlots>;

  static std::size_t SlotOf(std::string_view body);
  // One table a thread, kept from document to document: a key's name never changes, and
  // building a table for each small file cost more than it saved.
  static Slots& SlotsOfThisThread();

  Slots& slots_;
  std::string long_name_;
};

}  // namespace korvalen
