// Finds how far a compact JSON string can be copied as it stands: sixteen bytes or eight 16-bit
// characters a step where the compiler offers SSE2, the shared table elsewhere.
#pragma once

#include <cstddef>

#include "json/char_class.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define KORVALEN_COPIED_RUN_SSE2 1
#endif

namespace korvalen::json {

namespace detail {

inline bool StopsCopiedRun(char c, char stop) {
  return c == stop || !HasClass(c, kClassJsonCopied);
}
inline bool StopsCopiedRun(char16_t c, char16_t stop) {
  return c == stop || !HasClass(c, kClassJsonCopied);
}

#ifdef KORVALEN_COPIED_RUN_SSE2
// A bit per byte of the block: set where the run must stop. Bytes above 0x7F are negative as
// signed bytes, so the one "below the space" test catches them with the control characters.
inline unsigned StopMask(__m128i v, __m128i stop) {
  const __m128i low = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
  const __m128i del = _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F));
  const __m128i quote = _mm_cmpeq_epi8(v, _mm_set1_epi8('"'));
  const __m128i slash = _mm_cmpeq_epi8(v, _mm_set1_epi8('/'));
  const __m128i backslash = _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'));
  const __m128i own = _mm_cmpeq_epi8(v, stop);
  const __m128i any = _mm_or_si128(_mm_or_si128(_mm_or_si128(low, del), _mm_or_si128(quote, slash)),
                                   _mm_or_si128(backslash, own));
  return static_cast<unsigned>(_mm_movemask_epi8(any));
}

// Eight 16-bit characters: the same tests on words, where anything from 0x80 up stops the run.
inline unsigned StopMask16(__m128i v, __m128i stop) {
  // Adding 0x8000 turns an unsigned "c < 0x20 or c > 0x7E" into one signed range test.
  const __m128i shifted = _mm_add_epi16(v, _mm_set1_epi16(static_cast<short>(0x8000)));
  const __m128i low = _mm_cmplt_epi16(shifted, _mm_set1_epi16(static_cast<short>(0x8020)));
  const __m128i high = _mm_cmpgt_epi16(shifted, _mm_set1_epi16(static_cast<short>(0x807E)));
  const __m128i quote = _mm_cmpeq_epi16(v, _mm_set1_epi16('"'));
  const __m128i slash = _mm_cmpeq_epi16(v, _mm_set1_epi16('/'));
  const __m128i backslash = _mm_cmpeq_epi16(v, _mm_set1_epi16('\\'));
  const __m128i own = _mm_cmpeq_epi16(v, stop);
  const __m128i any =
      _mm_or_si128(_mm_or_si128(_mm_or_si128(low, high), _mm_or_si128(quote, slash)),
                   _mm_or_si128(backslash, own));
  return static_cast<unsigned>(_mm_movemask_epi8(any));
}
#endif

}  // namespace detail

// The length of the leading run of characters that a compact JSON string writes unchanged and
// that are not `stop` (the quote that ends the string being read).
template <class CharT>
std::size_t CopiedRun(const CharT* begin, const CharT* end, CharT stop) {
  const CharT* p = begin;
#ifdef KORVALEN_COPIED_RUN_SSE2
  constexpr std::size_t kPerBlock = 16 / sizeof(CharT);
  if constexpr (sizeof(CharT) == 1) {
    const __m128i own = _mm_set1_epi8(static_cast<char>(stop));
    while (static_cast<std::size_t>(end - p) >= kPerBlock) {
      const unsigned mask =
          detail::StopMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), own);
      if (mask != 0) return static_cast<std::size_t>(p - begin) + __builtin_ctz(mask);
      p += kPerBlock;
    }
  } else {
    const __m128i own = _mm_set1_epi16(static_cast<short>(stop));
    while (static_cast<std::size_t>(end - p) >= kPerBlock) {
      const unsigned mask =
          detail::StopMask16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), own);
      if (mask != 0) return static_cast<std::size_t>(p - begin) + __builtin_ctz(mask) / 2;
      p += kPerBlock;
    }
  }
#endif
  while (p != end && !detail::StopsCopiedRun(*p, stop)) ++p;
  return static_cast<std::size_t>(p - begin);
}

}  // namespace korvalen::json
