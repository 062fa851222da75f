/*
 * Turns code points into UTF-8 bytes and decodes one character at a time from a JSON string body
 * that the strict reader has already checked, either raw UTF-8 or a backslash escape.
 * NextBodyCharacter relies on that check: it reads hex digits and continuation bytes without
 * testing them, and uses WellFormedUtf8Length only for the length of the sequence.
 */
#include "json/utf8.h"

#include "json/char_class.h"

namespace korvalen::json {
namespace {

// Reads exactly four digits, most significant first; digits must hold at least four.
std::uint32_t HexQuad(std::string_view digits) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    value = value * 16 + static_cast<std::uint32_t>(HexDigitValue(digits[i]));
  }
  return value;
}

}  // namespace

// e.g. 0xE9 takes two bytes: 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
std::size_t EncodeUtf8(std::uint32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

void AppendUtf8(std::uint32_t code_point, std::string& out) {
  char bytes[4];
  out.append(bytes, EncodeUtf8(code_point, bytes));
}

BodyCharacter NextBodyCharacter(std::string_view body) {
  const auto lead = static_cast<unsigned char>(body[0]);
  if (lead != '\\') {
    if (lead < 0x80) return {lead, false, false, 1};
    const std::size_t length = WellFormedUtf8Length(body);
    // The lead keeps 5, 4 or 3 payload bits by length, and each continuation adds 6 more.
    std::uint32_t c = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (body[i] & 0x3F);
    return {c, false, false, length};
  }
  if (body[1] != 'u')
    return {static_cast<std::uint32_t>(ShortEscapeCharacter(body[1])), false, true, 2};
  const std::uint32_t unit = HexQuad(body.substr(2, 4));
  if (unit >= 0xD800 && unit <= 0xDBFF && body.size() >= 12 && body[6] == '\\' && body[7] == 'u') {
    const std::uint32_t low = HexQuad(body.substr(8, 4));
    if (low >= 0xDC00 && low <= 0xDFFF) {
      return {0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), false, true, 12};
    }
  }
  // An unpaired high or a lone low surrogate comes back as its own unit, flagged, taking 6 bytes.
  const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
  return {unit, surrogate, true, 6};
}

}  // namespace korvalen::json
