#include "platform/utf8_scan.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/utf8_sequence.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define KORVALEN_UTF8_SCAN_SSE2 1
#endif

namespace korvalen {
namespace {

// Moves past the sequence at `i`; false when it is not valid UTF-8. A sequence of two or three
// bytes is one unit and one of four is two, so the units are the bytes less what each saves.
inline bool TakeSequence(std::string_view bytes, std::size_t& i, std::size_t& saved) {
  const std::size_t at = i;
  const std::optional<char32_t> cp = utf8::DecodeOne(bytes, i);
  if (!cp) return false;
  const std::size_t length = i - at;
  saved += length - (length == 4 ? 2 : 1);
  return true;
}

// The same from the table of well-formed sequences, without building the code point: the
// second byte's range rules out overlong forms, surrogates and values above U+10FFFF.
inline bool TakeSequenceFast(std::string_view bytes, std::size_t& i, std::size_t& saved) {
  const auto* const p = reinterpret_cast<const unsigned char*>(bytes.data()) + i;
  const std::size_t left = bytes.size() - i;
  const unsigned lead = p[0];
  const auto continuation = [&](std::size_t k) { return (p[k] & 0xC0) == 0x80; };
  if (lead >= 0xC2 && lead <= 0xDF) {
    if (left < 2 || !continuation(1)) return false;
    i += 2;
    saved += 1;
    return true;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (left < 3 || !continuation(1) || !continuation(2)) return false;
    if ((lead == 0xE0 && p[1] < 0xA0) || (lead == 0xED && p[1] > 0x9F)) return false;
    i += 3;
    saved += 2;
    return true;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (left < 4 || !continuation(1) || !continuation(2) || !continuation(3)) return false;
    if ((lead == 0xF0 && p[1] < 0x90) || (lead == 0xF4 && p[1] > 0x8F)) return false;
    i += 4;
    saved += 2;
    return true;
  }
  return false;
}

Utf8Scan Invalid() { return Utf8Scan{false, true, 0}; }

}  // namespace

std::size_t AsciiRunEnd(std::string_view bytes, std::size_t from) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  while (from + 8 <= bytes.size()) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + from, 8);
    if ((word & kHighBits) != 0) break;
    from += 8;
  }
  while (from < bytes.size() && static_cast<unsigned char>(bytes[from]) < 0x80) ++from;
  return from;
}

Utf8Scan ScanUtf8Scalar(std::string_view bytes) {
  std::size_t saved = 0;
  bool high = false;
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    high = true;
    if (!TakeSequence(bytes, i, saved)) return Invalid();
  }
  return Utf8Scan{true, high, bytes.size() - saved};
}

Utf8Scan ScanUtf8(std::string_view bytes) {
#ifdef KORVALEN_UTF8_SCAN_SSE2
  std::size_t saved = 0;
  bool high = false;
  std::size_t i = 0;
  const std::size_t size = bytes.size();
  while (i + 16 <= size) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(block));
    if (mask == 0) {
      i += 16;
      continue;
    }
    high = true;
    i += static_cast<std::size_t>(std::countr_zero(mask));
    // Non-ASCII text tends to come in runs: stay on the sequences until ASCII comes back.
    do {
      if (!TakeSequenceFast(bytes, i, saved)) return Invalid();
    } while (i < size && static_cast<unsigned char>(bytes[i]) >= 0x80);
  }
  const Utf8Scan tail = ScanUtf8Scalar(bytes.substr(i));
  if (!tail.valid) return Invalid();
  return Utf8Scan{true, high || tail.high, i - saved + tail.units};
#else
  return ScanUtf8Scalar(bytes);
#endif
}

}  // namespace korvalen
