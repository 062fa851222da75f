/*
 * Holds the out-of-line parts of BufferedWriter: it sets up its block and hands the buffered bytes
 * to the sink when flushed or when a text does not fit the room left.
 */
#include "convert/byte_sink.h"

#include <algorithm>

namespace korvalen {

// The block is never smaller than kMostRoom, so Room can always give the kMostRoom bytes it
// promises; asking for 1000 bytes still gets 262,144.
BufferedWriter::BufferedWriter(ByteSink& sink, std::size_t block)
    : sink_(sink),
      block_(AllocateLargePageBlock(std::max(block, kMostRoom))),
      next_(block_.get()),
      limit_(block_.get() + std::max(block, kMostRoom)) {}

void BufferedWriter::Flush() {
  if (next_ == block_.get()) return;
  const std::string_view bytes(block_.get(), static_cast<std::size_t>(next_ - block_.get()));
  // Emptied first: a sink that throws must not see the same bytes again.
  next_ = block_.get();
  sink_.Write(bytes);
}

void BufferedWriter::AppendLong(std::string_view bytes) {
  Flush();
  // After the flush the whole block is free; a text at least that long goes straight to the sink
  // instead of being copied.
  if (bytes.size() >= static_cast<std::size_t>(limit_ - next_)) {
    sink_.Write(bytes);
    return;
  }
  std::memcpy(next_, bytes.data(), bytes.size());
  next_ += bytes.size();
}

}  // namespace korvalen
