/*
 * Chooses an input's encoding from a leading byte order mark, the caller's choice and a UTF-8
 * scan, and decodes UTF-8 or UTF-16 bytes into 16-bit text. Utf16LengthOfUtf8 and DecodeUtf8Into
 * treat each byte alike, an invalid one counting and decoding as one unit, so DecodedUtf8 can size
 * its buffer with the first and fill it with the second. AppendEncodedUtf8 converts 16-bit text
 * back to UTF-8.
 */
#include "platform/encoding.h"

#include <algorithm>
#include <cstring>

#include "platform/utf8_scan.h"
#include "platform/utf8_sequence.h"

namespace korvalen {
namespace {

constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

}  // namespace

DetectedEncoding DetectEncoding(std::string_view bytes, EncodingChoice choice) {
  // The UTF-8 mark is tested before the choice so a forced choice still skips it; under
  // kWindows1252 the three bytes are dropped and the rest is read as Windows-1252.
  if (bytes.starts_with(kUtf8Bom)) {
    return {
        choice == EncodingChoice::kWindows1252 ? TextEncoding::kWindows1252 : TextEncoding::kUtf8,
        kUtf8Bom.size(), std::nullopt};
  }
  switch (choice) {
    case EncodingChoice::kUtf8:
      return {TextEncoding::kUtf8, 0, std::nullopt};
    case EncodingChoice::kWindows1252:
      return {TextEncoding::kWindows1252, 0, std::nullopt};
    case EncodingChoice::kAuto:
      break;
  }
  if (bytes.starts_with(kUtf16LeBom)) {
    return {TextEncoding::kUtf16Le, kUtf16LeBom.size(), std::nullopt};
  }
  if (bytes.starts_with(kUtf16BeBom)) {
    return {TextEncoding::kUtf16Be, kUtf16BeBom.size(), std::nullopt};
  }
  // Pure ASCII is Windows-1252: only a byte above 0x7F can tell the two apart.
  const Utf8Scan scan = ScanUtf8(bytes);
  // The unit count found during the scan is passed on so the decoder need not count again.
  if (scan.valid && scan.high) return {TextEncoding::kUtf8, 0, scan.units};
  return {TextEncoding::kWindows1252, 0, std::nullopt};
}

std::optional<Utf8Fault> FindInvalidUtf8(std::string_view bytes) {
  std::uint64_t line = 1;
  std::uint64_t column = 1;
  for (std::size_t i = 0; i < bytes.size();) {
    // A line feed starts a new line and is not counted as a column.
    if (bytes[i] == '\n') {
      ++line;
      column = 1;
      ++i;
      continue;
    }
    const std::size_t at = i;
    if (!utf8::DecodeOne(bytes, i)) {
      return Utf8Fault{at, line, column, static_cast<unsigned char>(bytes[at])};
    }
    ++column;
  }
  return std::nullopt;
}

std::size_t Utf16LengthOfUtf8(std::string_view bytes) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t ascii_end = AsciiRunEnd(bytes, i);
    units += ascii_end - i;
    i = ascii_end;
    if (i == bytes.size()) break;
    const auto cp = utf8::DecodeOne(bytes, i);
    // An invalid byte is stepped over alone and counts one unit, matching the U+FFFD that
    // DecodeUtf8Into writes for it.
    if (!cp) ++i;
    units += cp && *cp >= 0x10000 ? 2 : 1;
  }
  return units;
}

std::size_t DecodeUtf8Into(std::string_view bytes, char16_t* dest) {
  char16_t* const start = dest;
  for (std::size_t i = 0; i < bytes.size();) {
    // Each sequence is read whole before its units are written: the destination may trail
    // the bytes in the same buffer.
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      *dest++ = lead;
      ++i;
      continue;
    }
    auto cp = utf8::DecodeOne(bytes, i);
    if (!cp) {
      cp = utf8::kReplacement;
      ++i;
    }
    dest = utf8::PutUtf16(*cp, dest);
  }
  return static_cast<std::size_t>(dest - start);
}

std::size_t DecodeUtf16Into(std::string_view bytes, bool big_endian, char16_t* dest) {
  const std::size_t pairs = bytes.size() / 2;
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t k = 0; k < pairs; ++k) {
    const unsigned first = in[2 * k];
    const unsigned second = in[2 * k + 1];
    // Bytes 0x3D 0x26 give U+263D as little-endian and U+3D26 as big-endian.
    dest[k] = static_cast<char16_t>(big_endian ? (first << 8) | second : (second << 8) | first);
  }
  if (bytes.size() % 2 != 0) {
    dest[pairs] = static_cast<char16_t>(utf8::kReplacement);
    return pairs + 1;
  }
  return pairs;
}

Text DecodedUtf8(std::string_view bytes) {
  Text text(Utf16LengthOfUtf8(bytes), u'\0');
  text.resize(DecodeUtf8Into(bytes, text.data()));
  return text;
}

void AppendEncodedUtf8(TextView text, std::string& out) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Paths and messages are mostly ASCII: a run of it is appended in one step.
    std::size_t end = i;
    while (end < text.size() && text[end] < 0x80) ++end;
    if (end > i) {
      const std::size_t at = out.size();
      // The ASCII run grows out by its length, and each unit is narrowed to one byte.
      out.resize(at + (end - i));
      std::transform(text.begin() + static_cast<std::ptrdiff_t>(i),
                     text.begin() + static_cast<std::ptrdiff_t>(end),
                     out.begin() + static_cast<std::ptrdiff_t>(at),
                     [](char16_t c) { return static_cast<char>(c); });
      i = end;
      if (i == text.size()) break;
    }
    const char32_t cp = utf8::CodePointAt(text, i);
    // A code point that is still a surrogate here is unpaired and is written as U+FFFD.
    utf8::PutUtf8(utf8::IsSurrogate(cp) ? utf8::kReplacement : cp, out);
    ++i;
  }
}

}  // namespace korvalen
