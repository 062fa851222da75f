// Text as the Win32 wide-character calls take it: the same UTF-16, in wchar_t.
#pragma once

#include <string>
#include <string_view>

#include "platform/text.h"

namespace korvalen {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16");

std::wstring WideOf(TextView text);
Text TextOf(std::wstring_view wide);

// The path in the "\\?\" form when it is long, so the system's 260-character limit does not
// apply; short paths stay as they are, with the system's own handling of "/", "." and "..".
std::wstring ExtendedPath(const Text& path);

// The system's description of an error code (GetLastError), without the trailing line break.
Text SystemMessage(unsigned long error);

// Bytes in a code page (CP_ACP, the console's, ...) to and from Text; an unmappable character
// becomes the code page's default character.
std::string BytesInCodePage(TextView text, unsigned code_page);
Text TextFromCodePage(std::string_view bytes, unsigned code_page);

// The ANSI code page's decoding for any code page, single- or double-byte: `bytes` decoded
// whole characters at a time, and the count of trailing bytes that begin a split character.
void AppendInCodePage(std::string_view bytes, unsigned code_page, Text& out);
std::size_t IncompleteTailInCodePage(std::string_view bytes, unsigned code_page);

}  // namespace korvalen
