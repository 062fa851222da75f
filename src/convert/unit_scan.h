// Scans 16-bit text (eight units a step) or UTF-8 bytes (sixteen a step) for a few marked units
// where SSE2 is there, else one unit at a time. `Blocks` picks the way; both give the same
// answers, which lets a test hold the block path against the plain one on any machine that has
// both. Over bytes only ASCII units are found: UTF-8 never holds them inside a character.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json/block_scan.h"
#include "platform/text.h"

// The scans run over short segments: a call per scan would cost more than the scan.
#if defined(__GNUC__)
#define KORVALEN_UNIT_SCAN_INLINE [[gnu::always_inline]] inline
#else
#define KORVALEN_UNIT_SCAN_INLINE inline
#endif

namespace korvalen::unit_scan {

#ifdef KORVALEN_BLOCK_SCAN_SSE2
inline constexpr bool kBlocks = true;
#else
inline constexpr bool kBlocks = false;
#endif

// Up to kMost units looked for at once; a longer set is looked for one unit at a time.
class UnitSet {
 public:
  static constexpr std::size_t kMost = 4;

  explicit UnitSet(TextView units) : units_(units) {
    for (const char16_t c : units) {
      if (c < 128) {
        ascii_[c >> 6] |= std::uint64_t{1} << (c & 63);
      } else {
        only_ascii_ = false;
      }
    }
#ifdef KORVALEN_BLOCK_SCAN_SSE2
    // Unused slots repeat the first unit, which changes nothing.
    for (std::size_t i = 0; i < kMost && !units.empty(); ++i) {
      const char16_t unit = units[i < units.size() ? i : 0];
      wide_[i] = _mm_set1_epi16(static_cast<short>(unit));
      narrow_[i] = _mm_set1_epi8(static_cast<char>(unit));
    }
#endif
  }

  bool Has(char16_t c) const {
    if (c < 128) return ((ascii_[c >> 6] >> (c & 63)) & 1) != 0;
    return !only_ascii_ && units_.find(c) != TextView::npos;
  }
  bool Has(char c) const {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 128 && ((ascii_[byte >> 6] >> (byte & 63)) & 1) != 0;
  }
  template <class Unit>
  bool fits_blocks() const {
    return !units_.empty() && units_.size() <= kMost && (sizeof(Unit) == 2 || only_ascii_);
  }

#ifdef KORVALEN_BLOCK_SCAN_SSE2
  // A bit a unit where a block holds a marked one: the even bits of 16-bit units, every bit of
  // bytes.
  template <class Unit>
  unsigned Bits(__m128i v) const {
    if constexpr (sizeof(Unit) == 2) {
      const __m128i in =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, wide_[0]), _mm_cmpeq_epi16(v, wide_[1])),
                       _mm_or_si128(_mm_cmpeq_epi16(v, wide_[2]), _mm_cmpeq_epi16(v, wide_[3])));
      return static_cast<unsigned>(_mm_movemask_epi8(in)) & 0x5555u;
    } else {
      const __m128i in =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, narrow_[0]), _mm_cmpeq_epi8(v, narrow_[1])),
                       _mm_or_si128(_mm_cmpeq_epi8(v, narrow_[2]), _mm_cmpeq_epi8(v, narrow_[3])));
      return static_cast<unsigned>(_mm_movemask_epi8(in));
    }
  }
#endif

 private:
  TextView units_;
  std::uint64_t ascii_[2] = {0, 0};
  bool only_ascii_ = true;
#ifdef KORVALEN_BLOCK_SCAN_SSE2
  __m128i wide_[kMost] = {};
  __m128i narrow_[kMost] = {};
#endif
};

// True when no byte of `s` is above 0x7F.
KORVALEN_UNIT_SCAN_INLINE bool IsAscii(std::string_view s) {
  std::size_t i = 0;
#ifdef KORVALEN_BLOCK_SCAN_SSE2
  __m128i any = _mm_setzero_si128();
  for (; i + 16 <= s.size(); i += 16) {
    any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i)));
  }
  if (_mm_movemask_epi8(any) != 0) return false;
#endif
  unsigned char rest = 0;
  for (; i < s.size(); ++i) rest |= static_cast<unsigned char>(s[i]);
  return rest < 0x80;
}

// How many mask bits stand for one unit in a block's bits.
template <class Unit>
inline constexpr unsigned kBitsPerUnit = sizeof(Unit);

// Each block of units is told as bits, kBitsPerUnit a unit, the lowest set for a marked one;
// `visit(at, bits)` sees the block starting at `at`, with the bits of units already seen cleared,
// and returns false to stop.
template <bool Blocks, class Unit, class Marks, class Visit>
KORVALEN_UNIT_SCAN_INLINE void VisitMarks(std::basic_string_view<Unit> s, const Marks& marks,
                                          Visit&& visit) {
  const Unit* p = s.data();
  const std::size_t n = s.size();
  std::size_t i = 0;
#ifdef KORVALEN_BLOCK_SCAN_SSE2
  if constexpr (Blocks) {
    constexpr std::size_t kPerBlock = 16 / sizeof(Unit);
    if (marks.template fits_blocks<Unit>() && n >= kPerBlock) {
      const auto bits = [&](std::size_t at) {
        return marks.template Bits<Unit>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)));
      };
      for (; i + kPerBlock <= n; i += kPerBlock) {
        if (!visit(i, bits(i))) return;
      }
      // The last block overlaps the one before; the units seen there are shifted out.
      if (i < n) visit(i, bits(n - kPerBlock) >> (sizeof(Unit) * (kPerBlock - (n - i))));
      return;
    }
    if constexpr (sizeof(Unit) == 1) {
      // Most segments are shorter than a block: eight bytes a step, the same way.
      if (marks.template fits_blocks<Unit>() && n >= 8) {
        const auto bits = [&](std::size_t at) {
          return marks.template Bits<Unit>(
                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + at))) &
                 0xFFu;
        };
        if (!visit(0, bits(0))) return;
        if (n > 8) visit(8, bits(n - 8) >> (16 - n));
        return;
      }
    }
  }
#endif
  for (; i < n; ++i) {
    if (marks.Has(p[i]) && !visit(i, 1u)) return;
  }
}

// The index of the first marked unit of `s`, or s.size().
template <bool Blocks = kBlocks, class Unit, class Marks>
KORVALEN_UNIT_SCAN_INLINE std::size_t FindFirst(std::basic_string_view<Unit> s,
                                                const Marks& marks) {
  std::size_t found = s.size();
  VisitMarks<Blocks>(s, marks, [&](std::size_t at, unsigned bits) {
    if (bits == 0) return true;
    found = at + static_cast<std::size_t>(std::countr_zero(bits)) / kBitsPerUnit<Unit>;
    return false;
  });
  return found;
}

// How many units of `s` are marked.
template <bool Blocks = kBlocks, class Unit, class Marks>
KORVALEN_UNIT_SCAN_INLINE std::size_t Count(std::basic_string_view<Unit> s, const Marks& marks) {
  std::size_t count = 0;
  VisitMarks<Blocks>(s, marks, [&](std::size_t, unsigned bits) {
    // Marks are few, and a bit loop needs no popcount instruction the target may lack.
    for (; bits != 0; bits &= bits - 1) ++count;
    return true;
  });
  return count;
}

// Calls `each(index)` for every marked unit of `s`, in order.
template <bool Blocks = kBlocks, class Unit, class Marks, class Each>
KORVALEN_UNIT_SCAN_INLINE void ForEach(std::basic_string_view<Unit> s, const Marks& marks,
                                       Each&& each) {
  VisitMarks<Blocks>(s, marks, [&](std::size_t at, unsigned bits) {
    for (; bits != 0; bits &= bits - 1) {
      each(at + static_cast<std::size_t>(std::countr_zero(bits)) / kBitsPerUnit<Unit>);
    }
    return true;
  });
}

}  // namespace korvalen::unit_scan
