// Finds how far a compact JSON string can be copied as it stands: a block of bytes or 16-bit
// units a step with the block scanner's tests where it has them, the shared table elsewhere.
#pragma once

#include <bit>
#include <cstddef>

#include "json/block_scan.h"
#include "json/char_class.h"

namespace korvalen::json {

namespace detail {

inline bool StopsCopiedRun(char c, char stop) {
  return c == stop || !HasClass(c, kClassJsonCopied);
}
inline bool StopsCopiedRun(char16_t c, char16_t stop) {
  return c == stop || !HasClass(c, kClassJsonCopied);
}

#ifdef KORVALEN_BLOCK_SCAN_SSE2
// A bit a byte, set where the run must stop: where a string scan stops, at '/' and at `stop`.
inline unsigned CopiedStops(__m128i v, char stop) {
  using namespace block_scan;
  return StringStops(v) | Bits(_mm_or_si128(Is(v, '/'), Is(v, stop)));
}
// Two bits a unit: the same tests on 16-bit units, where anything from 0x7F up stops the run.
inline unsigned CopiedStops(__m128i v, char16_t stop) {
  using namespace block_scan;
  const __m128i signs = _mm_or_si128(_mm_or_si128(IsUnit(v, u'"'), IsUnit(v, u'\\')),
                                     _mm_or_si128(IsUnit(v, u'/'), IsUnit(v, stop)));
  return Bits(_mm_or_si128(IsUnitOutsidePrintableAscii(v), signs));
}
#endif

}  // namespace detail

// The length of the leading run of characters that a compact JSON string writes unchanged and
// that are not `stop` (the quote that ends the string being read).
template <class CharT>
std::size_t CopiedRun(const CharT* begin, const CharT* end, CharT stop) {
  const CharT* p = begin;
#ifdef KORVALEN_BLOCK_SCAN_SSE2
  constexpr std::size_t kPerBlock = 16 / sizeof(CharT);
  while (static_cast<std::size_t>(end - p) >= kPerBlock) {
    const unsigned stops = detail::CopiedStops(block_scan::Load(p), stop);
    if (stops != 0) {
      return static_cast<std::size_t>(p - begin) + std::countr_zero(stops) / sizeof(CharT);
    }
    p += kPerBlock;
  }
#endif
  while (p != end && !detail::StopsCopiedRun(*p, stop)) ++p;
  return static_cast<std::size_t>(p - begin);
}

}  // namespace korvalen::json
