// Which encoding an input file's bytes are in, and their decoding into Text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/text.h"

namespace korvalen {

enum class TextEncoding { kWindows1252, kUtf8, kUtf16Le, kUtf16Be };
enum class EncodingChoice { kAuto, kUtf8, kWindows1252 };

struct DetectedEncoding {
  TextEncoding encoding;
  std::size_t bom_bytes;  // the byte order mark to skip; never part of the text
  // The 16-bit length of the text when the bytes were found to be valid UTF-8 on the way.
  std::optional<std::size_t> utf8_units;
};

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// kAuto: a UTF-8 byte order mark, or at least one byte above 0x7F with all such bytes forming
// valid UTF-8, means UTF-8; a UTF-16 byte order mark means UTF-16; anything else, pure ASCII
// included, is Windows-1252. A forced choice still skips a UTF-8 byte order mark.
DetectedEncoding DetectEncoding(std::string_view bytes,
                                EncodingChoice choice = EncodingChoice::kAuto);

// Where the first byte that is not part of valid UTF-8 stands: 1-based, lines ended by LF, the
// column counted in characters of the line.
struct Utf8Fault {
  std::uint64_t offset;  // bytes from the start, 0-based
  std::uint64_t line;
  std::uint64_t column;
  unsigned char byte;
};
std::optional<Utf8Fault> FindInvalidUtf8(std::string_view bytes);

// The number of 16-bit code units of `bytes` decoded as UTF-8: an invalid byte gives one U+FFFD.
std::size_t Utf16LengthOfUtf8(std::string_view bytes);

// Decodes into `dest`, which has room for Utf16LengthOfUtf8(bytes) units; returns their count.
// `dest` may overlap `bytes` when it ends no later than the bytes do (see text_input).
std::size_t DecodeUtf8Into(std::string_view bytes, char16_t* dest);

// The 16-bit text of `bytes` as DecodeUtf8Into decodes them: an invalid byte gives U+FFFD.
Text DecodedUtf8(std::string_view bytes);

// Decodes UTF-16 without its byte order mark into `dest` (room for bytes.size() / 2 + 1
// units); a lone last byte gives U+FFFD. Unpaired surrogates pass unchanged. May overlap like
// DecodeUtf8Into.
std::size_t DecodeUtf16Into(std::string_view bytes, bool big_endian, char16_t* dest);

// Encodes as UTF-8 and appends; an unpaired surrogate becomes U+FFFD.
void AppendEncodedUtf8(TextView text, std::string& out);

}  // namespace korvalen
