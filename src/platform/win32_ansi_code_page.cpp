/*
 * Decodes bytes in the system's ANSI code page into Text. Code page 1252 goes through its own
 * converter, and any other goes through the system's converter in blocks that end on whole
 * characters. IncompleteTailInCodePage counts the cut-off byte at a block's end.
 */
#include <windows.h>

#include "platform/ansi_code_page.h"
#include "platform/win32_text.h"
#include "platform/windows1252.h"

namespace korvalen {

bool AnsiIsWindows1252() { return GetACP() == 1252; }

void AppendAnsi(std::string_view bytes, Text& out) {
  if (AnsiIsWindows1252()) return AppendWindows1252(bytes, out);
  AppendInCodePage(bytes, GetACP(), out);
}

std::size_t AnsiIncompleteTail(std::string_view bytes) {
  return IncompleteTailInCodePage(bytes, GetACP());
}

void AppendInCodePage(std::string_view bytes, unsigned code_page, Text& out) {
  // The system's converter takes int sizes: whole characters at a time, a block at a time.
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  while (!bytes.empty()) {
    std::string_view block = bytes.substr(0, kBlock);
    // Only a block with more bytes after it is trimmed; the final block goes to the converter as
    // it is.
    if (block.size() < bytes.size())
      block.remove_suffix(IncompleteTailInCodePage(block, code_page));
    out += TextFromCodePage(block, code_page);
    bytes.remove_prefix(block.size());
  }
}

std::size_t IncompleteTailInCodePage(std::string_view bytes, unsigned code_page) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Lead and trail bytes can share values, so only a walk from the start tells them apart; a
    // lead as the last byte moves i one past the size, and 1 is returned.
    i += IsDBCSLeadByteEx(code_page, static_cast<BYTE>(bytes[i])) ? 2 : 1;
  }
  return i > bytes.size() ? 1 : 0;
}

}  // namespace korvalen
