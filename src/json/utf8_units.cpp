/*
 * Answers Utf8Positions queries by walking forward from the last place asked for and counting
 * 16-bit units with CountUtf16Units. A mark is recorded each time a kMarkBytes boundary is first
 * crossed. A query behind that place restarts from the nearest recorded mark at or below it.
 */
#include "json/utf8_units.h"

#include <algorithm>

namespace korvalen::json {

std::int64_t Utf8Positions::Units(std::int64_t byte_position) {
  const auto end = static_cast<std::int64_t>(text_.size()) + 1;
  if (byte_position < 1) return byte_position;
  // Past the end, bytes and units advance one for one: with 10 bytes, end is 11, and position 14
  // gives Units(11) + 3.
  if (byte_position > end) return Units(end) + (byte_position - end);
  if (byte_position < byte_) {
    const std::int64_t mark = (byte_position - 1) / kMarkBytes;
    if (mark < static_cast<std::int64_t>(marks_.size())) {
      byte_ = mark * kMarkBytes + 1;
      unit_ = marks_[static_cast<std::size_t>(mark)];
    } else {
      byte_ = 1;
      unit_ = 1;
    }
  }
  const char8_t* const base = text_.data() - 1;  // 1-based
  while (byte_ < byte_position) {
    // Counted a mark at a time, leaving the marks behind on the first way through.
    const std::int64_t next_mark = ((byte_ - 1) / kMarkBytes + 1) * kMarkBytes + 1;
    const std::int64_t stop = std::min(byte_position, next_mark);
    unit_ += static_cast<std::int64_t>(CountUtf16Units(base + byte_, base + stop));
    byte_ = stop;
    if (byte_ == next_mark &&
        static_cast<std::int64_t>(marks_.size()) == (next_mark - 1) / kMarkBytes) {
      marks_.push_back(unit_);
    }
  }
  return unit_;
}

}  // namespace korvalen::json
