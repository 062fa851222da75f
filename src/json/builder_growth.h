// Appending to a cStringBuilder with growth kept in proportion to its text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "json/string_builder.h"

namespace korvalen::json {

// A builder grows by whole chunks and copies its text on every growth; raising the chunk to
// the current capacity before a growth keeps a multi-megabyte text linear to build.
inline void AppendPiece(cStringBuilder& builder, std::u16string_view piece) {
  if (static_cast<std::int64_t>(builder.Length()) + static_cast<std::int64_t>(piece.size()) >
          builder.Capacity() &&
      builder.Capacity() > builder.ChunkSize()) {
    builder.SetChunkSize(std::min(builder.Capacity(), cStringBuilder::kSizeLimit - 1));
  }
  builder.Append(piece);
}

}  // namespace korvalen::json
