/*
 * Decodes and encodes Windows-1252 at one byte per character through a 256-entry table built at
 * compile time. Bytes 0x80..0x9F take their code point from kHighControls, and every other byte
 * maps to the code point of the same value. Encoding reverses this, searching the 32 entries for
 * characters outside the directly mapped ranges.
 */
#include "platform/windows1252.h"

#include <array>

namespace korvalen {
namespace {

// Code points of bytes 0x80..0x9F; the rest of the page equals its code point.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr std::array<char16_t, 256> MakeDecodeTable() {
  std::array<char16_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    table[b] = (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : static_cast<char16_t>(b);
  }
  return table;
}

constexpr std::array<char16_t, 256> kDecode = MakeDecodeTable();

}  // namespace

void AppendWindows1252(std::string_view bytes, Text& out) {
  const std::size_t start = out.size();
  // The output grows by exactly one char16_t per byte, so its size is known before decoding.
  out.resize(start + bytes.size());
  DecodeWindows1252Into(bytes, out.data() + start);
}

void DecodeWindows1252Into(std::string_view bytes, char16_t* dest) {
  for (const char byte : bytes) *dest++ = kDecode[static_cast<unsigned char>(byte)];
}

Text DecodeWindows1252(std::string_view bytes) {
  Text out;
  AppendWindows1252(bytes, out);
  return out;
}

int Windows1252Code(char16_t c) {
  // Characters below 0x80 and from 0xA0 to 0xFF are their own codes, so only the others need the
  // search; for example, U+00E9 gives 0xE9.
  if (c < 0x80 || (c >= 0xA0 && c < 0x100)) return c;
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == c) return 0x80 + i;
  }
  return -1;
}

void AppendEncodedWindows1252(TextView text, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + text.size());
  char* dest = out.data() + start;
  for (const char16_t c : text) {
    // The direct ranges are checked inline so that most text skips the call; U+4E2D finds no
    // entry, gets -1 and is written as '?'.
    const int code = (c < 0x80 || (c >= 0xA0 && c < 0x100)) ? c : Windows1252Code(c);
    *dest++ = static_cast<char>(code < 0 ? '?' : code);
  }
}

std::string EncodeWindows1252(TextView text) {
  std::string out;
  AppendEncodedWindows1252(text, out);
  return out;
}

}  // namespace korvalen
