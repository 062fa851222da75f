// Valid UTF-8 seen as the 16-bit text it decodes to: one character's units, how many units a
// stretch of bytes makes, and where a byte position stands in units. The classic path reads
// UTF-8 input as bytes but counts every position it reports in 16-bit units.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvalen::json {

// One character of valid UTF-8 as one or two 16-bit units.
struct Utf16Character {
  char16_t units[2];
  std::size_t count;  // units
  std::size_t bytes;  // its length in UTF-8
};

// The length of the sequence a lead byte of valid UTF-8 begins.
inline std::size_t Utf8SequenceLength(char8_t lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  return lead < 0xF0 ? 3 : 4;
}

// Decodes the character at `p`, the start of a sequence of valid UTF-8.
inline Utf16Character ReadUtf8Character(const char8_t* p) {
  const std::size_t bytes = Utf8SequenceLength(p[0]);
  char32_t cp = 0;
  switch (bytes) {
    case 1:
      return {{p[0], 0}, 1, 1};
    case 2:
      cp = (char32_t(p[0] & 0x1F) << 6) | (p[1] & 0x3F);
      break;
    case 3:
      cp = (char32_t(p[0] & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
      break;
    default:
      cp = (char32_t(p[0] & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) |
           (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
      cp -= 0x10000;
      return {{char16_t(0xD800 + (cp >> 10)), char16_t(0xDC00 + (cp & 0x3FF))}, 2, 4};
  }
  return {{char16_t(cp), 0}, 1, bytes};
}

#if defined(__SSE2__)
// The sum of the sixteen byte lanes of `v`.
inline std::size_t LaneSum(__m128i v) {
  const __m128i sums = _mm_sad_epu8(v, _mm_setzero_si128());
  return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
         static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}
#endif

// The number of 16-bit units the valid UTF-8 in [begin, end) decodes to: every byte but the
// continuation bytes counts one, and a four-byte lead one more for its second half.
inline std::size_t CountUtf16Units(const char8_t* begin, const char8_t* end) {
  std::size_t units = 0;
  const char8_t* p = begin;
#if defined(__SSE2__)
  // As signed bytes, continuation bytes are below -64 and four-byte leads above -17. Each byte
  // lane counts them, summed before a lane can pass 255.
  while (end - p >= 16) {
    const std::size_t blocks = std::min<std::size_t>(static_cast<std::size_t>(end - p) / 16, 255);
    __m128i continuation = _mm_setzero_si128();
    __m128i four = _mm_setzero_si128();
    for (std::size_t i = 0; i < blocks; ++i, p += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      continuation = _mm_sub_epi8(continuation, _mm_cmplt_epi8(v, _mm_set1_epi8(-64)));
      four = _mm_sub_epi8(four, _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-17)),
                                              _mm_cmplt_epi8(v, _mm_setzero_si128())));
    }
    units += 16 * blocks - LaneSum(continuation) + LaneSum(four);
  }
#endif
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if ((word & 0x8080808080808080ULL) == 0) {
      units += 8;
    } else {
      for (int i = 0; i < 8; ++i) units += ((p[i] & 0xC0) != 0x80) + (p[i] >= 0xF0);
    }
    p += 8;
  }
  for (; p != end; ++p) units += ((*p & 0xC0) != 0x80) + (*p >= 0xF0);
  return units;
}

// Maps 1-based byte positions in valid UTF-8 text to the 1-based positions of the same places
// in its 16-bit form; past the end both go on one for one, as a reader that overshoots does.
// Queries that move forward cost the bytes passed over; one that goes back starts again from a
// mark left every kMarkBytes.
class Utf8Positions {
 public:
  explicit Utf8Positions(std::u8string_view text) : text_(text), marks_{1} {}

  std::int64_t Units(std::int64_t byte_position);
  std::u8string_view text() const { return text_; }

 private:
  static constexpr std::int64_t kMarkBytes = 65536;
  std::u8string_view text_;
  std::int64_t byte_ = 1;  // the last place asked for, in bytes and in units
  std::int64_t unit_ = 1;
  std::vector<std::int64_t> marks_;  // the unit position of byte position k * kMarkBytes + 1
};

}  // namespace korvalen::json
