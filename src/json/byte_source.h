// Where the strict reader takes its bytes from: a file, a transcoder in front of one, a string.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace korvalen::json {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes into `buffer`; 0 only at the end.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

// Bytes held in memory, handed out in pieces of at most `piece` bytes so that tests reach
// every buffer boundary.
class StringByteSource final : public ByteSource {
 public:
  explicit StringByteSource(std::string_view bytes, std::size_t piece = std::string_view::npos)
      : rest_(bytes), piece_(piece) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min({size, piece_, rest_.size()});
    if (count > 0) std::memcpy(buffer, rest_.data(), count);
    rest_.remove_prefix(count);
    return count;
  }

 private:
  std::string_view rest_;
  std::size_t piece_;
};

}  // namespace korvalen::json
