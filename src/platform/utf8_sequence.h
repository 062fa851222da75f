// One UTF-8 sequence at a time, shared by the text, file name and file content codecs.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace korvalen::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Reads the sequence at `i` and moves past it; nullopt, with `i` unchanged, for a byte that
// does not begin a valid, shortest-form sequence of a scalar value (surrogates excluded).
inline std::optional<char32_t> DecodeOne(std::string_view bytes, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  std::size_t extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  if (i + extra >= bytes.size()) return std::nullopt;
  for (std::size_t k = 1; k <= extra; ++k) {
    const unsigned char next = byte(i + k);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  i += extra + 1;
  return cp;
}

// Writes `cp` as one or two 16-bit units; returns the next free place.
inline char16_t* PutUtf16(char32_t cp, char16_t* dest) {
  if (cp < 0x10000) {
    *dest++ = static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    *dest++ = static_cast<char16_t>(0xD800 + (cp >> 10));
    *dest++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
  return dest;
}

// The code point at `text[i]`, joining a surrogate pair (then `i` is left on its second unit);
// an unpaired surrogate is returned as it is.
template <class View>
inline char32_t CodePointAt(const View& text, std::size_t& i) {
  const char32_t c = text[i];
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
      text[i + 1] <= 0xDFFF) {
    ++i;
    return 0x10000 + ((c - 0xD800) << 10) + (text[i] - 0xDC00);
  }
  return c;
}

inline bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Appends the UTF-8 form of a scalar value (never a surrogate).
template <class Out>
inline void PutUtf8(char32_t cp, Out& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace korvalen::utf8
