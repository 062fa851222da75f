// Text as the product defines it: 16-bit characters, plus the conversions to and from the
// UTF-8 that file names, arguments and the console use on this platform.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvalen {

using Text = std::u16string;
using TextView = std::u16string_view;

inline constexpr char16_t kCr = u'\r';
inline constexpr char16_t kLf = u'\n';
inline constexpr TextView kCrLf = u"\r\n";

// Decodes UTF-8; nullopt when the bytes are not valid UTF-8 (such a name cannot be reached).
std::optional<Text> TextFromUtf8(std::string_view bytes);

// Decodes UTF-8, replacing each invalid sequence by U+FFFD; for arguments and messages.
Text TextFromUtf8Lossy(std::string_view bytes);

// Encodes as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromText(TextView text);

// Widens ASCII text; for literals and numbers built with the standard library.
Text TextFromAscii(std::string_view ascii);

// Decimal digits of a whole number, with a leading "-" when negative.
Text NumberText(std::int64_t value);

}  // namespace korvalen
