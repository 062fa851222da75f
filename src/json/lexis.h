// The lexical rules both readers share: blanks and comments, escapes, keys, number characters.
// They read 16-bit text, Windows-1252 bytes (one byte is one character) or valid UTF-8
// (`char8_t`). Positions count the text's own code units; UTF-8 is read so that it stands only
// where its 16-bit form has a place too, and the caller converts its positions when it reports
// them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "json/utf8_units.h"

namespace korvalen::json::lexis {

// The character of each Windows-1252 byte; the five bytes the page leaves undefined keep their
// value. Kept here because the JSON library depends on the standard library alone.
extern const std::array<char16_t, 256> kWindows1252;

// A code unit as a number: the byte 0xFF must not read as -1, the end of the text.
inline int Code(char16_t c) { return c; }
inline int Code(char c) { return static_cast<unsigned char>(c); }
inline int Code(char8_t c) { return c; }

inline char16_t Widen(char16_t c) { return c; }
inline char16_t Widen(char c) { return kWindows1252[static_cast<unsigned char>(c)]; }
// Only for ASCII: a UTF-8 character beyond it is read whole (ReadUtf8Character).
inline char16_t Widen(char8_t c) { return c; }

// Appends the characters of `run` to `out`.
template <class CharT>
void AppendWidened(std::basic_string_view<CharT> run, std::u16string& out);

// Thrown when reading UTF-8 would stop between the two 16-bit halves of a character beyond
// U+FFFF, where 16-bit text has a place and the bytes have none: the caller reads that text
// as 16-bit text instead.
struct SplitCharacter {};

// The first 16-bit unit of the character at the 0-based `index`.
template <class CharT>
char16_t FirstUnit(std::basic_string_view<CharT> text, std::size_t index) {
  if constexpr (std::is_same_v<CharT, char8_t>) {
    return ReadUtf8Character(text.data() + index).units[0];
  } else {
    return Widen(text[index]);
  }
}

// Moves the 1-based `position` past `units` 16-bit units, one for one past the end; throws
// SplitCharacter where UTF-8 would have to stop inside a character.
template <class CharT>
void PassUnits(std::basic_string_view<CharT> text, std::int64_t& position, std::int64_t units) {
  if constexpr (std::is_same_v<CharT, char8_t>) {
    while (units > 0 && position >= 1 && static_cast<std::size_t>(position) <= text.size()) {
      const std::size_t length = Utf8SequenceLength(text[static_cast<std::size_t>(position - 1)]);
      const std::int64_t taken = length == 4 ? 2 : 1;
      if (taken > units) throw SplitCharacter{};
      units -= taken;
      position += static_cast<std::int64_t>(length);
    }
  }
  position += units;
}

inline bool IsNumberCharacter(int c) {
  return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E';
}

// True when the decimal type would write `number` back unchanged: an optional "-", an integer
// part without leading zeros, an optional fraction, at most 19 digits and not a negative zero.
template <class CharT>
bool IsOwnDecimalText(std::basic_string_view<CharT> number) {
  std::size_t i = 0;
  const bool negative = !number.empty() && number[0] == u'-';
  if (negative) ++i;
  const std::size_t integer_start = i;
  bool nonzero = false;
  while (i < number.size() && number[i] >= u'0' && number[i] <= u'9')
    nonzero |= number[i++] != u'0';
  const std::size_t integer_digits = i - integer_start;
  if (integer_digits == 0 || (integer_digits > 1 && number[integer_start] == u'0')) return false;
  std::size_t fraction_digits = 0;
  if (i < number.size()) {
    if (number[i++] != u'.') return false;
    const std::size_t fraction_start = i;
    while (i < number.size() && number[i] >= u'0' && number[i] <= u'9') {
      nonzero |= number[i++] != u'0';
    }
    fraction_digits = i - fraction_start;
    if (fraction_digits == 0 || i != number.size()) return false;
  }
  return integer_digits + fraction_digits <= 19 && (nonzero || !negative);
}

inline bool IsAsciiLetter(int c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The work of SkipBlanks once the position stands on a blank, a parenthesis, "/" or "*".
template <class CharT>
void SkipBlanksFromSign(std::basic_string_view<CharT> text, std::int64_t& position);

// Moves `position` (1-based) to the next significant character: blanks, parentheses and
// comments are passed over; a lone "/" or "*" between tokens counts as a blank.
template <class CharT>
inline void SkipBlanks(std::basic_string_view<CharT> text, std::int64_t& position) {
  // Most calls already stand on a significant character: they return without a call.
  if (position < 1 || static_cast<std::size_t>(position) > text.size()) return;
  switch (Code(text[static_cast<std::size_t>(position - 1)])) {
    case u'\r':
    case u'\n':
    case u'\t':
    case u' ':
    case u'(':
    case u')':
    case u'/':
    case u'*':
      SkipBlanksFromSign(text, position);
      break;
    default:
      break;
  }
}

// Resolves the escape whose letter is at `position` (just after a backslash) and moves past
// it; nullopt, with the position unchanged, when the letter is read again as an ordinary one.
template <class CharT>
std::optional<char16_t> ResolveEscape(std::basic_string_view<CharT> text, std::int64_t& position);

// Appends a member key to `key`; false when a closing quote is not followed by ":" (the
// position then stays on that character). UTF-8 may also keep its key as the bytes it stands in.
template <class CharT, class Key>
bool ReadKeyInto(std::basic_string_view<CharT> text, std::int64_t& position, Key& key);

}  // namespace korvalen::json::lexis
