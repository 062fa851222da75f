// A stretch of valid UTF-8 decoded to 16-bit text, for the rare value that only 16-bit text
// reads the way decoded text does. It grows on demand and knows where its units stand in the
// bytes, so reading can go back to the bytes after the value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvalen {

class DecodedStretch {
 public:
  // Starts at the 1-based byte position `byte` of `text` (the start of a character), which is
  // the 16-bit position `unit`, and decodes at least `bytes` bytes from there.
  DecodedStretch(std::u8string_view text, std::int64_t byte, std::int64_t unit, std::size_t bytes);

  std::u16string_view units() const { return units_; }
  // The 16-bit position of units()[0].
  std::int64_t first_unit() const { return first_unit_; }
  // True when the stretch runs to the end of the text.
  bool complete() const { return end_byte_ > static_cast<std::int64_t>(text_.size()); }

  // Decodes about as many bytes again as it holds. Units before the last place ByteOf passed
  // are dropped: reading never goes back there.
  void Grow();

  // The byte position of the 16-bit position `unit`, which must be within the stretch (or past
  // the text's end) and not before the last position asked for; nullopt when it falls between
  // the two halves of a character beyond U+FFFF, where the bytes have no place.
  std::optional<std::int64_t> ByteOf(std::int64_t unit);

 private:
  // Decodes on to the first character start at least `bytes` bytes further.
  void DecodeMore(std::size_t bytes);

  std::u8string_view text_;
  std::u16string units_;
  std::int64_t first_byte_;  // where units_ begins, in bytes and in units
  std::int64_t first_unit_;
  std::int64_t end_byte_;  // the first byte not decoded
  // The last character start ByteOf passed, in bytes and in units.
  std::int64_t cursor_byte_;
  std::int64_t cursor_unit_;
};

}  // namespace korvalen
