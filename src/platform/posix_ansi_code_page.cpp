/*
 * On POSIX, ANSI text is decoded as Windows-1252, whose single bytes never leave an incomplete
 * tail.
 */
#include "platform/ansi_code_page.h"
#include "platform/windows1252.h"

namespace korvalen {

bool AnsiIsWindows1252() { return true; }

void AppendAnsi(std::string_view bytes, Text& out) { AppendWindows1252(bytes, out); }

std::size_t AnsiIncompleteTail(std::string_view) { return 0; }

}  // namespace korvalen
