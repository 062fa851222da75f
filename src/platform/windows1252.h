// The ANSI code page of the product's files: Windows-1252, one byte per character.
#pragma once

#include <string>
#include <string_view>

#include "platform/text.h"

namespace korvalen {

// Appends the characters of `bytes` to `out`. The five bytes 1252 leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) map to the code points of the same value.
void AppendWindows1252(std::string_view bytes, Text& out);
Text DecodeWindows1252(std::string_view bytes);
// Writes the characters of `bytes` to `dest`, which has room for bytes.size() of them.
void DecodeWindows1252Into(std::string_view bytes, char16_t* dest);

// The code of `c` in Windows-1252, or -1 when the code page cannot represent it.
int Windows1252Code(char16_t c);

// Appends the encoding of `text` to `out`; an unrepresentable character becomes "?".
void AppendEncodedWindows1252(TextView text, std::string& out);
std::string EncodeWindows1252(TextView text);

}  // namespace korvalen
