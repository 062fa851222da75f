// One table of character-class bits for every reader and writer: each hot loop asks it whether a
// character lets a plain run go on, so characters are touched one by one only where something
// happens.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvalen::json {

enum CharClass : std::uint16_t {
  kClassBlank = 1 << 0,          // JSON white space: space, TAB, LF, CR
  kClassDigit = 1 << 1,          // 0-9
  kClassStringPlain = 1 << 2,    // needs no look inside a JSON string: 0x20-0x7E but " and \ .
  kClassElementsPlain = 1 << 3,  // copied as it is into element text: no \ & < > and no 0xEF
  kClassXpathPlain = 1 << 4,     // copied as it is by the xpath writer: also no 0x7F, 0xC2
  kClassHex = 1 << 5,            // 0-9 a-f A-F
  kClassAsciiName = 1 << 6,      // may stand in an XML name after its first character
  // Written unchanged inside a compact JSON string: printable ASCII but " \ and /.
  kClassJsonCopied = 1 << 7,
  // The classic direct path: a string character it copies and the segment scanner keeps as it
  // is (no colon, brace or bracket), the same inside an array item (no comma either), a key
  // character that makes a plain element name, and the signs the comment rules look at.
  kClassLenientText = 1 << 8,
  kClassLenientItem = 1 << 9,
  kClassLenientKey = 1 << 10,
  kClassCommentSign = 1 << 11,
  // What a lenient key treats one by one: its quotes, its colon and the blanks left out of it.
  kClassKeySign = 1 << 12,
  // A lenient key character that makes a plain element name as it stands (no brace either).
  kClassLenientName = 1 << 13,
  // Blank, or the zero the strict reader puts after its block's data.
  kClassBlankOrEnd = 1 << 14,
};

constexpr bool IsOneOf(int c, const char* signs) {
  for (; *signs != 0; ++signs) {
    if (c == static_cast<unsigned char>(*signs)) return true;
  }
  return false;
}

constexpr std::array<std::uint16_t, 256> MakeCharClasses() {
  std::array<std::uint16_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    std::uint16_t bits = 0;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') bits |= kClassBlank | kClassBlankOrEnd;
    if (c == 0) bits |= kClassBlankOrEnd;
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
    const bool printable = c >= 0x20 && c < 0x7F;
    if (printable && !IsOneOf(c, "\"\\/")) bits |= kClassJsonCopied;
    if (printable && !IsOneOf(c, "\"\\/:{}[]")) {
      bits |= kClassLenientText;
      if (c != ',') bits |= kClassLenientItem;
    }
    if (printable && !IsOneOf(c, " \"':,[]")) bits |= kClassLenientKey;
    if (printable && !IsOneOf(c, " \"':,[]{}")) bits |= kClassLenientName;
    if (IsOneOf(c, "()/*")) bits |= kClassCommentSign;
    if (IsOneOf(c, "\"':\r\n\t ")) bits |= kClassKeySign;
    table[c] = bits;
  }
  return table;
}

inline constexpr std::array<std::uint16_t, 256> kCharClasses = MakeCharClasses();

inline bool HasClass(char c, CharClass bits) {
  return (kCharClasses[static_cast<unsigned char>(c)] & bits) != 0;
}
// 16-bit text and UTF-8: every class above is of ASCII characters only, and a UTF-8 byte above
// 0x7F is part of a character that is not.
inline bool HasClass(char16_t c, CharClass bits) {
  return c < 0x80 && (kCharClasses[c] & bits) != 0;
}
inline bool HasClass(char8_t c, CharClass bits) {
  return c < 0x80 && (kCharClasses[c] & bits) != 0;
}

// The character a one-letter escape stands for: b f n r t, or the letter itself for " \\ / and
// the lenient grammar's '; -1 for a letter that makes no short escape.
constexpr int ShortEscapeCharacter(int letter) {
  switch (letter) {
    case 'b':
      return 8;
    case 'f':
      return 12;
    case 'n':
      return 10;
    case 'r':
      return 13;
    case 't':
      return 9;
    case '"':
    case '\\':
    case '/':
    case '\'':
      return letter;
    default:
      return -1;
  }
}

// The value of a hexadecimal digit; -1 for any other character.
constexpr int HexDigitValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The letter after the backslash of a compact JSON string's escape of `c`: a short escape, 'u'
// for the four hexadecimal digits, 0 when `c` is written as it is.
constexpr char16_t JsonEscapeLetter(char16_t c) {
  switch (c) {
    case u'"':
    case u'\\':
    case u'/':
      return c;
    case 8:
      return u'b';
    case 12:
      return u'f';
    case 10:
      return u'n';
    case 13:
      return u'r';
    case 9:
      return u't';
    default:
      return c >= 0x20 && c < 0x7F ? 0 : u'u';
  }
}

// Writes the six-character escape of `c` to `out`: a backslash, "u" and four hexadecimal digits.
template <class Unit>
void WriteUnicodeEscape(char16_t c, Unit* out) {
  constexpr char kHex[] = "0123456789ABCDEF";
  out[0] = static_cast<Unit>(u'\\');
  out[1] = static_cast<Unit>(u'u');
  out[2] = static_cast<Unit>(kHex[(c >> 12) & 15]);
  out[3] = static_cast<Unit>(kHex[(c >> 8) & 15]);
  out[4] = static_cast<Unit>(kHex[(c >> 4) & 15]);
  out[5] = static_cast<Unit>(kHex[c & 15]);
}

// Writes the escape of `c` (one for which JsonEscapeLetter is not 0) to `out`, as 16-bit units
// or bytes; returns its length.
template <class Unit>
std::size_t WriteJsonEscape(char16_t c, Unit* out) {
  const char16_t letter = JsonEscapeLetter(c);
  if (letter == u'u') {
    WriteUnicodeEscape(c, out);
    return 6;
  }
  out[0] = static_cast<Unit>(u'\\');
  out[1] = static_cast<Unit>(letter);
  return 2;
}

// The entity an XML text writes for a markup character; empty for any other.
constexpr std::string_view XmlMarkupEntity(char32_t c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    default:
      return {};
  }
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

// The length of the leading run of characters of none of the classes `bits`: eight bytes a step,
// 16-bit units one by one.
inline std::size_t RunUntil(const char* begin, const char* end, CharClass bits) {
  const char* p = begin;
  while (end - p >= 8) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    const unsigned any = kCharClasses[u[0]] | kCharClasses[u[1]] | kCharClasses[u[2]] |
                         kCharClasses[u[3]] | kCharClasses[u[4]] | kCharClasses[u[5]] |
                         kCharClasses[u[6]] | kCharClasses[u[7]];
    if ((any & bits) != 0) break;
    p += 8;
  }
  while (p != end && !HasClass(*p, bits)) ++p;
  return static_cast<std::size_t>(p - begin);
}
inline std::size_t RunUntil(const char16_t* begin, const char16_t* end, CharClass bits) {
  const char16_t* p = begin;
  while (p != end && !HasClass(*p, bits)) ++p;
  return static_cast<std::size_t>(p - begin);
}
inline std::size_t RunUntil(const char8_t* begin, const char8_t* end, CharClass bits) {
  const char8_t* p = begin;
  while (p != end && !HasClass(*p, bits)) ++p;
  return static_cast<std::size_t>(p - begin);
}

}  // namespace korvalen::json
