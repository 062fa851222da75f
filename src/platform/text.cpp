/*
 * Converts between UTF-8 bytes and 16-bit Text. Each decode step reads one sequence with
 * utf8::DecodeOne and writes one or two units with utf8::PutUtf16. The strict form gives up at the
 * first bad sequence, and the lossy form puts U+FFFD in its place.
 */
#include "platform/text.h"

#include "platform/encoding.h"
#include "platform/utf8_sequence.h"

namespace korvalen {

std::optional<Text> TextFromUtf8(std::string_view bytes) {
  Text out;
  // Each byte gives at most one unit, and a four-byte sequence gives two, so the byte count is
  // always enough room.
  out.reserve(bytes.size());
  char16_t units[2];
  for (std::size_t i = 0; i < bytes.size();) {
    const auto cp = utf8::DecodeOne(bytes, i);
    if (!cp) return std::nullopt;
    out.append(units, utf8::PutUtf16(*cp, units));
  }
  return out;
}

Text TextFromUtf8Lossy(std::string_view bytes) {
  Text out;
  out.reserve(bytes.size());
  char16_t units[2];
  for (std::size_t i = 0; i < bytes.size();) {
    auto cp = utf8::DecodeOne(bytes, i);
    if (!cp) {
      // DecodeOne leaves i in place on failure, so one byte is skipped by hand; a cut-short E2 82
      // at the end gives two U+FFFD.
      cp = utf8::kReplacement;
      ++i;
    }
    out.append(units, utf8::PutUtf16(*cp, units));
  }
  return out;
}

std::string Utf8FromText(TextView text) {
  std::string out;
  // Each unit gives at least one byte, so this reserve is only a lower bound.
  out.reserve(text.size());
  AppendEncodedUtf8(text, out);
  return out;
}

Text TextFromAscii(std::string_view ascii) { return Text(ascii.begin(), ascii.end()); }

Text NumberText(std::int64_t value) { return TextFromAscii(std::to_string(value)); }

}  // namespace korvalen
