// Well-formed UTF-8 (Unicode's table 3-7) and the decoding of JSON string bodies the strict
// reader has checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvalen::json {

// The length of the well-formed sequence at the start of `bytes` (which begins with a byte of
// 0x80 or more), or 0 when it is ill-formed or cut short. Inline: the reader asks it for every
// character beyond ASCII.
inline std::size_t WellFormedUtf8Length(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  std::size_t length;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// Appends the UTF-8 form of `code_point` (no surrogate: the caller keeps those apart).
void AppendUtf8(std::uint32_t code_point, std::string& out);
// Writes it to `out`, which has room for 4 bytes; returns the number written.
std::size_t EncodeUtf8(std::uint32_t code_point, char* out);

// One character of a checked JSON string body: a code point, a lone surrogate from a \u
// escape, and how many body bytes it took.
struct BodyCharacter {
  std::uint32_t code_point;
  bool lone_surrogate;
  bool escaped;  // written as an escape in the body
  std::size_t length;
};

// Decodes the character at the start of a non-empty checked body. A high surrogate escape
// followed by a low one gives the pair's code point.
BodyCharacter NextBodyCharacter(std::string_view body);

// True for a code point XML 1.0 allows in a document.
inline bool IsXmlCharacter(std::uint32_t c) {
  if (c < 0x20) return c == 0x9 || c == 0xA || c == 0xD;
  if (c < 0xD800) return true;
  if (c < 0xE000) return false;
  return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

}  // namespace korvalen::json
