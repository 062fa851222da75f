// The system's ANSI code page, in which a file without a Unicode signature or valid UTF-8 is
// read. It is Windows-1252 on POSIX systems and on Western Windows; other Windows systems
// decode such files with their own code page (single- or double-byte).
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/text.h"

namespace korvalen {

// True where the ANSI code page is Windows-1252, so the one-byte tables apply unchanged.
bool AnsiIsWindows1252();

// Appends `bytes` decoded in the ANSI code page. `bytes` ends on a character boundary (see
// AnsiIncompleteTail); a byte the code page does not define gives its best-fit character.
void AppendAnsi(std::string_view bytes, Text& out);

// How many bytes at the end of `bytes` begin a character that the next block completes: 0 or 1,
// and always 0 in a single-byte code page. `bytes` must start on a character boundary.
std::size_t AnsiIncompleteTail(std::string_view bytes);

}  // namespace korvalen
