// XML names for the standard formats: the NCName test for the tags, and JSON keys encoded as
// names with the _xHHHH_ convention of SQL/XML, so that every key maps to its own name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvalen {

// Characters that may begin a name, and that may follow in one: ASCII letters, "_", and the
// letters of Latin, Greek, Cyrillic, Hebrew, Arabic, kana, CJK and Hangul that every XML 1.0
// parser accepts; then also digits, "-" and ".". A stricter set than the fifth edition's
// NCName, so that no parser refuses a name we write.
bool IsNameStartCharacter(std::uint32_t c);
bool IsNameCharacter(std::uint32_t c);

// True when the UTF-8 text is a name of the characters above (an NCName every parser takes).
bool IsNcName(std::string_view utf8);

// Appends the name of a key, given as a checked JSON string body (escapes as written):
// a character that may not stand at its place becomes "_x" + at least four upper-case hex
// digits + "_", a "_" followed by "x" becomes "_x005F_", and the empty key is "_x_".
void AppendKeyName(std::string_view body, std::string& out);

}  // namespace korvalen
