// One table of character-class bits for the strict reader and the standard XML writers: each
// hot loop asks it whether a byte lets a plain run go on, so bytes are touched one by one only
// where something happens.
#pragma once

#include <array>
#include <cstdint>

namespace korvalen::json {

enum CharClass : std::uint8_t {
  kClassBlank = 1 << 0,          // JSON white space: space, TAB, LF, CR
  kClassDigit = 1 << 1,          // 0-9
  kClassStringPlain = 1 << 2,    // needs no look inside a JSON string: 0x20-0x7E but " and \ .
  kClassElementsPlain = 1 << 3,  // copied as it is into element text: no \ & < > and no 0xEF
  kClassXpathPlain = 1 << 4,     // copied as it is by the xpath writer: also no 0x7F, 0xC2
  kClassHex = 1 << 5,            // 0-9 a-f A-F
  kClassAsciiName = 1 << 6,      // may stand in an XML name after its first character
};

constexpr std::array<std::uint8_t, 256> MakeCharClasses() {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    std::uint8_t bits = 0;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') bits |= kClassBlank;
    if (c >= '0' && c <= '9') bits |= kClassDigit | kClassHex;
    if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) bits |= kClassHex;
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') bits |= kClassStringPlain;
    // The writers see string bodies the reader has checked: a raw byte below 0x20 or a raw
    // quote cannot occur there. 0xEF leads U+FFFE and U+FFFF, 0xC2 the C1 controls.
    const bool markup = c == '&' || c == '<' || c == '>' || c == '\\';
    if (!markup && c != 0xEF && c >= 0x20) bits |= kClassElementsPlain;
    if (!markup && c != 0xEF && c != 0xC2 && c != 0x7F && c >= 0x20) bits |= kClassXpathPlain;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
        c == '-' || c == '.') {
      bits |= kClassAsciiName;
    }
    table[c] = bits;
  }
  return table;
}

inline constexpr std::array<std::uint8_t, 256> kCharClasses = MakeCharClasses();

inline bool HasClass(char c, CharClass bits) {
  return (kCharClasses[static_cast<unsigned char>(c)] & bits) != 0;
}

// The length of the leading run of bytes of class `bits`, eight lookups per step.
inline std::size_t PlainRun(const char* begin, const char* end, CharClass bits) {
  const char* p = begin;
  while (end - p >= 8) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    const unsigned all = kCharClasses[u[0]] & kCharClasses[u[1]] & kCharClasses[u[2]] &
                         kCharClasses[u[3]] & kCharClasses[u[4]] & kCharClasses[u[5]] &
                         kCharClasses[u[6]] & kCharClasses[u[7]];
    if ((all & bits) == 0) break;
    p += 8;
  }
  while (p != end && HasClass(*p, bits)) ++p;
  return static_cast<std::size_t>(p - begin);
}

}  // namespace korvalen::json
