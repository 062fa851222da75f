// XML names for the standard formats: the NCName test for the tags, and JSON keys encoded as
// names with the _xHHHH_ convention of SQL/XML, so that every key maps to its own name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvalen {

bool IsNameStartCharacter(std::uint32_t c);  // NameStartChar without ":"
bool IsNameCharacter(std::uint32_t c);       // NameChar without ":"

// True when the UTF-8 text is a valid NCName (a name without ":").
bool IsNcName(std::string_view utf8);

// Appends the name of a key, given as a checked JSON string body (escapes as written):
// a character that may not stand at its place becomes "_x" + at least four upper-case hex
// digits + "_", a "_" followed by "x" becomes "_x005F_", and the empty key is "_x_".
void AppendKeyName(std::string_view body, std::string& out);

}  // namespace korvalen
