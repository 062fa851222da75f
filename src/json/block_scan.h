// Scans for the bytes a hot loop must stop at sixteen bytes a step where SSE2 is there (every
// x86-64 target; 32-bit x86 only when the compiler may use it), else with the class table.
// Each function gives the same answer on both paths.
#pragma once

#include <bit>
#include <cstddef>

#include "json/char_class.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define KORVALEN_BLOCK_SCAN_SSE2 1
#endif

namespace korvalen::json {

#ifdef KORVALEN_BLOCK_SCAN_SSE2
namespace block_scan {

inline __m128i Load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i Is(__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }
// Bytes 0x00-0x1F.
inline __m128i IsControl(__m128i v) {
  return _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);
}
// Bytes 0x00-0x1F and 0x80-0xFF: signed, the bytes above ASCII are negative, so one compare
// takes them with the controls.
inline __m128i IsControlOrHigh(__m128i v) { return _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)); }
inline unsigned Bits(__m128i v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }

// The same for eight 16-bit units a block; Bits then gives two bits a unit.
inline __m128i Load(const char16_t* p) { return Load(reinterpret_cast<const char*>(p)); }
inline __m128i Load(const char8_t* p) { return Load(reinterpret_cast<const char*>(p)); }
inline __m128i IsUnit(__m128i v, char16_t c) {
  return _mm_cmpeq_epi16(v, _mm_set1_epi16(static_cast<short>(c)));
}
// Units 0x0000-0x001F and 0x007F-0xFFFF: adding 0x8000 turns the unsigned range test into one
// signed test on each side.
inline __m128i IsUnitOutsidePrintableAscii(__m128i v) {
  const __m128i shifted = _mm_add_epi16(v, _mm_set1_epi16(static_cast<short>(0x8000)));
  return _mm_or_si128(_mm_cmplt_epi16(shifted, _mm_set1_epi16(static_cast<short>(0x8020))),
                      _mm_cmpgt_epi16(shifted, _mm_set1_epi16(static_cast<short>(0x807E))));
}

// Where a JSON string scan stops: '"', '\\', a control, 0x7F and every byte above ASCII.
inline unsigned StringStops(__m128i v) {
  return Bits(_mm_or_si128(_mm_or_si128(IsControlOrHigh(v), Is(v, '"')),
                           _mm_or_si128(Is(v, '\\'), Is(v, 0x7F))));
}

inline __m128i ElementsStops(__m128i v) {
  const __m128i markup = _mm_or_si128(_mm_or_si128(Is(v, '&'), Is(v, '<')), Is(v, '>'));
  return _mm_or_si128(_mm_or_si128(markup, Is(v, '\\')),
                      _mm_or_si128(Is(v, static_cast<char>(0xEF)), IsControl(v)));
}

}  // namespace block_scan
#endif

// The length of the leading run of kClassStringPlain bytes from p. The run must end within
// the readable memory, and 15 bytes after its end must be readable too.
inline std::size_t StringPlainRunPadded(const char* p) {
#ifdef KORVALEN_BLOCK_SCAN_SSE2
  const char* q = p;
  for (;;) {
    const unsigned stops = block_scan::StringStops(block_scan::Load(q));
    if (stops != 0) return static_cast<std::size_t>(q - p) + std::countr_zero(stops);
    q += 16;
  }
#else
  // Eight bytes at a time: the padding makes the eight after any plain byte readable.
  const char* q = p;
  for (;;) {
    const std::size_t run = PlainRun(q, q + 8, kClassStringPlain);
    if (run < 8) return static_cast<std::size_t>(q - p) + run;
    q += 8;
  }
#endif
}

// Like StringPlainRunPadded, and stopping at '&', '<' and '>' too: the strict reader tells the
// writers which bodies hold markup, so the others are copied without a second look.
inline std::size_t StringTextRunPadded(const char* p) {
#ifdef KORVALEN_BLOCK_SCAN_SSE2
  const char* q = p;
  for (;;) {
    const __m128i v = block_scan::Load(q);
    const __m128i markup = _mm_or_si128(
        _mm_or_si128(block_scan::Is(v, '&'), block_scan::Is(v, '<')), block_scan::Is(v, '>'));
    const unsigned stops = block_scan::StringStops(v) | block_scan::Bits(markup);
    if (stops != 0) return static_cast<std::size_t>(q - p) + std::countr_zero(stops);
    q += 16;
  }
#else
  const char* q = p;
  while (HasClass(*q, kClassStringPlain) && HasClass(*q, kClassElementsPlain)) ++q;
  return static_cast<std::size_t>(q - p);
#endif
}

// The length of the leading run of digits from p, with the padding StringPlainRunPadded needs.
inline std::size_t DigitRunPadded(const char* p) {
#ifdef KORVALEN_BLOCK_SCAN_SSE2
  const char* q = p;
  for (;;) {
    // Less '0', the digits are the bytes 0-9 unsigned.
    const __m128i d = _mm_sub_epi8(block_scan::Load(q), _mm_set1_epi8('0'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
    const unsigned stops = ~block_scan::Bits(digit) & 0xFFFFu;
    if (stops != 0) return static_cast<std::size_t>(q - p) + std::countr_zero(stops);
    q += 16;
  }
#else
  const char* q = p;
  while (HasClass(*q, kClassDigit)) ++q;
  return static_cast<std::size_t>(q - p);
#endif
}

#ifdef KORVALEN_BLOCK_SCAN_SSE2
namespace block_scan {

// The leading run of [begin, end) without a byte `stops` marks; `bits` is its class.
template <class Stops>
std::size_t Run(const char* begin, const char* end, CharClass bits, Stops stops) {
  if (end - begin < 16) return PlainRun(begin, end, bits);
  const char* p = begin;
  while (end - p >= 16) {
    const unsigned found = Bits(stops(Load(p)));
    if (found != 0) return static_cast<std::size_t>(p - begin) + std::countr_zero(found);
    p += 16;
  }
  if (p == end) return static_cast<std::size_t>(end - begin);
  // The last block overlaps the one before, whose bytes were plain: they are shifted out.
  const unsigned found = Bits(stops(Load(end - 16))) >> (16 - (end - p));
  return static_cast<std::size_t>(p - begin) +
         (found != 0 ? std::countr_zero(found) : static_cast<std::size_t>(end - p));
}

}  // namespace block_scan
#endif

// RunUntil(begin, end, kClassKeySign): the run of a lenient key's characters up to its next
// quote, colon or blank, a block of bytes or units a step.
template <class CharT>
[[gnu::always_inline]] inline std::size_t KeyTextRun(const CharT* begin, const CharT* end) {
  const CharT* p = begin;
#ifdef KORVALEN_BLOCK_SCAN_SSE2
  constexpr std::ptrdiff_t kPerBlock = 16 / sizeof(CharT);
  const auto is = [](__m128i v, char c) {
    if constexpr (sizeof(CharT) == 1) {
      return block_scan::Is(v, c);
    } else {
      return block_scan::IsUnit(v, static_cast<char16_t>(c));
    }
  };
  while (end - p >= kPerBlock) {
    const __m128i v = block_scan::Load(p);
    const __m128i quotes = _mm_or_si128(is(v, '"'), is(v, '\''));
    const __m128i blanks =
        _mm_or_si128(_mm_or_si128(is(v, ' '), is(v, '\t')), _mm_or_si128(is(v, '\n'), is(v, '\r')));
    const unsigned found = block_scan::Bits(_mm_or_si128(_mm_or_si128(quotes, is(v, ':')), blanks));
    if (found != 0)
      return static_cast<std::size_t>(p - begin) + std::countr_zero(found) / sizeof(CharT);
    p += kPerBlock;
  }
#endif
  return static_cast<std::size_t>(p - begin) + RunUntil(p, end, kClassKeySign);
}

// PlainRun(begin, end, kClassElementsPlain), reading nothing outside [begin, end).
inline std::size_t ElementsPlainRun(const char* begin, const char* end) {
#ifdef KORVALEN_BLOCK_SCAN_SSE2
  return block_scan::Run(begin, end, kClassElementsPlain, block_scan::ElementsStops);
#else
  return PlainRun(begin, end, kClassElementsPlain);
#endif
}

// PlainRun(begin, end, kClassXpathPlain), reading nothing outside [begin, end).
inline std::size_t XpathPlainRun(const char* begin, const char* end) {
#ifdef KORVALEN_BLOCK_SCAN_SSE2
  return block_scan::Run(begin, end, kClassXpathPlain, [](__m128i v) {
    const __m128i rare =
        _mm_or_si128(block_scan::Is(v, 0x7F), block_scan::Is(v, static_cast<char>(0xC2)));
    return _mm_or_si128(block_scan::ElementsStops(v), rare);
  });
#else
  return PlainRun(begin, end, kClassXpathPlain);
#endif
}

// PlainRun(begin, end, bits) for bits kClassLenientText or kClassLenientItem (which stops at ','
// too), reading nothing outside [begin, end).
inline std::size_t LenientTextRun(const char* begin, const char* end, CharClass bits) {
#ifdef KORVALEN_BLOCK_SCAN_SSE2
  const bool item = bits == kClassLenientItem;
  return block_scan::Run(begin, end, bits, [item](__m128i v) {
    using namespace block_scan;
    // With 0x20 set, '[' and ']' read as '{' and '}'.
    const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));
    const __m128i brackets = _mm_or_si128(Is(folded, '{'), Is(folded, '}'));
    const __m128i signs =
        _mm_or_si128(_mm_or_si128(Is(v, '"'), Is(v, '\\')), _mm_or_si128(Is(v, '/'), Is(v, ':')));
    const __m128i other = _mm_or_si128(IsControlOrHigh(v), Is(v, 0x7F));
    const __m128i stops = _mm_or_si128(_mm_or_si128(brackets, signs), other);
    return item ? _mm_or_si128(stops, Is(v, ',')) : stops;
  });
#else
  return PlainRun(begin, end, bits);
#endif
}

}  // namespace korvalen::json
