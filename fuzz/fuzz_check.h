// Property checks for the fuzz targets: a broken property aborts, so libFuzzer keeps the input
// and the replay test fails, in every build type (assert() vanishes under NDEBUG).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (false)

namespace korvalen::fuzz {

// The bytes as raw 16-bit code units, little-endian; an odd last byte is dropped.
inline std::u16string CodeUnitsOf(std::string_view bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return text;
}

// Takes bytes off the front of a fuzz input, giving zeros once it runs out.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return byte;
  }
  // Each byte is taken in its own statement: the order of operands is not fixed in C++.
  std::uint16_t Word() {
    const std::uint8_t low = Byte();
    const std::uint8_t high = Byte();
    return static_cast<std::uint16_t>(low | (high << 8));
  }
  // Up to `limit` bytes, the count taken from the input first.
  std::string_view Bytes(std::size_t limit) {
    const std::size_t wanted = Byte() % (limit + 1);
    const std::size_t count = std::min(wanted, rest_.size());
    const std::string_view taken = rest_.substr(0, count);
    rest_.remove_prefix(count);
    return taken;
  }
  std::string_view Rest() const { return rest_; }
  bool empty() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

}  // namespace korvalen::fuzz
