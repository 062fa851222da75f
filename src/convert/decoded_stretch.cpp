#include "convert/decoded_stretch.h"

#include <algorithm>

#include "json/utf8_units.h"
#include "platform/encoding.h"

namespace korvalen {
namespace {

// Small enough that a value read from a stretch costs about itself.
constexpr std::size_t kLeastBytes = 4096;

}  // namespace

DecodedStretch::DecodedStretch(std::u8string_view text, std::int64_t byte, std::int64_t unit,
                               std::size_t bytes)
    : text_(text),
      first_byte_(byte),
      first_unit_(unit),
      end_byte_(byte),
      cursor_byte_(byte),
      cursor_unit_(unit) {
  DecodeMore(std::max(bytes, kLeastBytes));
}

void DecodedStretch::Grow() {
  units_.erase(0, static_cast<std::size_t>(cursor_unit_ - first_unit_));
  first_byte_ = cursor_byte_;
  first_unit_ = cursor_unit_;
  DecodeMore(std::max(static_cast<std::size_t>(end_byte_ - first_byte_), kLeastBytes));
}

void DecodedStretch::DecodeMore(std::size_t bytes) {
  const auto size = static_cast<std::int64_t>(text_.size());
  std::int64_t end = end_byte_ + static_cast<std::int64_t>(std::min<std::size_t>(bytes, size));
  end = std::min(end, size + 1);
  // Continuation bytes belong to the character before the cut.
  while (end <= size && (text_[static_cast<std::size_t>(end - 1)] & 0xC0) == 0x80) ++end;
  const std::string_view piece(reinterpret_cast<const char*>(text_.data()) + (end_byte_ - 1),
                               static_cast<std::size_t>(end - end_byte_));
  const std::size_t old = units_.size();
  units_.resize(old + piece.size());  // never more units than bytes
  units_.resize(old + DecodeUtf8Into(piece, units_.data() + old));
  end_byte_ = end;
}

std::optional<std::int64_t> DecodedStretch::ByteOf(std::int64_t unit) {
  while (cursor_unit_ < unit && cursor_byte_ < end_byte_) {
    const std::size_t length =
        json::Utf8SequenceLength(text_[static_cast<std::size_t>(cursor_byte_ - 1)]);
    const std::int64_t units = length == 4 ? 2 : 1;
    if (cursor_unit_ + units > unit) return std::nullopt;
    cursor_unit_ += units;
    cursor_byte_ += static_cast<std::int64_t>(length);
  }
  // Past the end of the text both count on one for one.
  return cursor_byte_ + (unit - cursor_unit_);
}

}  // namespace korvalen
