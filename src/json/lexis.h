// The lexical rules both readers share: blanks and comments, escapes, keys, number characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvalen::json::lexis {

inline bool IsNumberCharacter(char16_t c) {
  return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E';
}

inline bool IsAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Moves `position` (1-based) to the next significant character: blanks, parentheses and
// comments are passed over; a lone "/" or "*" between tokens counts as a blank.
void SkipBlanks(std::u16string_view text, std::int32_t& position);

// Resolves the escape whose letter is at `position` (just after a backslash) and moves past
// it; nullopt, with the position unchanged, when the letter is read again as an ordinary one.
std::optional<char16_t> ResolveEscape(std::u16string_view text, std::int32_t& position);

// Appends a member key to `key`; false when a closing quote is not followed by ":" (the
// position then stays on that character).
bool ReadKeyInto(std::u16string_view text, std::int32_t& position, std::u16string& key);

}  // namespace korvalen::json::lexis
