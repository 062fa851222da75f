// Scans 16-bit text for a few marked units eight units a step where SSE2 is there, else one
// unit at a time. `Blocks` picks the way; both give the same answers, which lets a test hold the
// block path against the plain one on any machine that has both.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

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
      wide_[i] = _mm_set1_epi16(static_cast<short>(units[i < units.size() ? i : 0]));
    }
#endif
  }

  bool Has(char16_t c) const {
    if (c < 128) return ((ascii_[c >> 6] >> (c & 63)) & 1) != 0;
    return !only_ascii_ && units_.find(c) != TextView::npos;
  }
  bool fits_blocks() const { return !units_.empty() && units_.size() <= kMost; }

#ifdef KORVALEN_BLOCK_SCAN_SSE2
  __m128i In(__m128i v) const {
    return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, wide_[0]), _mm_cmpeq_epi16(v, wide_[1])),
                        _mm_or_si128(_mm_cmpeq_epi16(v, wide_[2]), _mm_cmpeq_epi16(v, wide_[3])));
  }
#endif

 private:
  TextView units_;
  std::uint64_t ascii_[2] = {0, 0};
  bool only_ascii_ = true;
#ifdef KORVALEN_BLOCK_SCAN_SSE2
  __m128i wide_[kMost] = {};
#endif
};

// Each block of eight units is told as one bit a unit; `visit(at, bits)` sees the block starting
// at `at`, with the bits of units already seen cleared, and returns false to stop.
template <bool Blocks, class Marks, class Visit>
KORVALEN_UNIT_SCAN_INLINE void VisitMarks(TextView s, const Marks& marks, Visit&& visit) {
  const char16_t* p = s.data();
  const std::size_t n = s.size();
  std::size_t i = 0;
#ifdef KORVALEN_BLOCK_SCAN_SSE2
  if constexpr (Blocks) {
    if (marks.fits_blocks() && n >= 8) {
      const auto bits = [&](std::size_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        // Two mask bits a unit; the even one is kept.
        return static_cast<unsigned>(_mm_movemask_epi8(marks.In(v))) & 0x5555u;
      };
      for (; i + 8 <= n; i += 8) {
        if (!visit(i, bits(i))) return;
      }
      // The last block overlaps the one before; the units seen there are shifted out.
      if (i < n) visit(i, bits(n - 8) >> (2 * (8 - (n - i))));
      return;
    }
  }
#endif
  for (; i < n; ++i) {
    if (marks.Has(p[i]) && !visit(i, 1u)) return;
  }
}

// The index of the first marked unit of `s`, or s.size().
template <bool Blocks = kBlocks, class Marks>
KORVALEN_UNIT_SCAN_INLINE std::size_t FindFirst(TextView s, const Marks& marks) {
  std::size_t found = s.size();
  VisitMarks<Blocks>(s, marks, [&](std::size_t at, unsigned bits) {
    if (bits == 0) return true;
    found = at + static_cast<std::size_t>(std::countr_zero(bits)) / 2;
    return false;
  });
  return found;
}

// How many units of `s` are marked.
template <bool Blocks = kBlocks, class Marks>
KORVALEN_UNIT_SCAN_INLINE std::size_t Count(TextView s, const Marks& marks) {
  std::size_t count = 0;
  VisitMarks<Blocks>(s, marks, [&](std::size_t, unsigned bits) {
    // Marks are few, and a bit loop needs no popcount instruction the target may lack.
    for (; bits != 0; bits &= bits - 1) ++count;
    return true;
  });
  return count;
}

// Calls `each(index)` for every marked unit of `s`, in order.
template <bool Blocks = kBlocks, class Marks, class Each>
KORVALEN_UNIT_SCAN_INLINE void ForEach(TextView s, const Marks& marks, Each&& each) {
  VisitMarks<Blocks>(s, marks, [&](std::size_t at, unsigned bits) {
    for (; bits != 0; bits &= bits - 1) {
      each(at + static_cast<std::size_t>(std::countr_zero(bits)) / 2);
    }
    return true;
  });
}

}  // namespace korvalen::unit_scan
