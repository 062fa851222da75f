#include "platform/utf8_scan.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "json/utf8_block.h"
#include "platform/utf8_sequence.h"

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

#ifdef KORVALEN_UTF8_BLOCK_SSSE3
namespace {

// Sixteen bytes a step (json/utf8_block.h), counting the units on the way.
class Ssse3Utf8Scan {
 public:
  KORVALEN_SSSE3 Utf8Scan Run(std::string_view bytes) {
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16) {
      Check(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i)));
      // Text in another encoding tends to fail early: no need to read all of it.
      if ((i & 0xFFFF) == 0 && Failed()) return Invalid();
    }
    // The rest, padded with ASCII, which also ends a sequence cut short there.
    alignas(16) char tail[16] = {};
    if (size > i) std::memcpy(tail, bytes.data() + i, size - i);  // an empty view may be null
    Check(_mm_load_si128(reinterpret_cast<const __m128i*>(tail)));
    error_ = _mm_or_si128(error_, incomplete_);
    if (Failed()) return Invalid();
    AddLanes();
    return Utf8Scan{true, high_, size - saved_};
  }

 private:
  KORVALEN_SSSE3 void Check(__m128i block) {
    if (_mm_movemask_epi8(block) == 0) {
      // Only a sequence cut at the end of the block before can be wrong here.
      error_ = _mm_or_si128(error_, incomplete_);
      incomplete_ = _mm_setzero_si128();
      previous_ = block;
      return;
    }
    high_ = true;
    error_ = _mm_or_si128(error_, json::utf8_block::Errors(block, previous_));
    incomplete_ = json::utf8_block::Incomplete(block);
    previous_ = block;
    // Signed, continuations are the bytes below -64 and four-byte leads those from -16 to -1;
    // a compare gives -1 per match.
    const __m128i continuations = _mm_cmplt_epi8(block, _mm_set1_epi8(-64));
    const __m128i long_leads = _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8(-17)),
                                             _mm_cmplt_epi8(block, _mm_setzero_si128()));
    continuation_lanes_ = _mm_sub_epi8(continuation_lanes_, continuations);
    long_lead_lanes_ = _mm_sub_epi8(long_lead_lanes_, long_leads);
    // A lane holds at most 255.
    if (++blocks_in_lanes_ == 255) AddLanes();
  }

  KORVALEN_SSSE3 bool Failed() const {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(error_, _mm_setzero_si128())) != 0xFFFF;
  }

  KORVALEN_SSSE3 static std::size_t SumOfLanes(__m128i lanes) {
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
           static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
  }

  // A sequence of two or three bytes is one unit and one of four is two.
  KORVALEN_SSSE3 void AddLanes() {
    saved_ += SumOfLanes(continuation_lanes_) - SumOfLanes(long_lead_lanes_);
    continuation_lanes_ = _mm_setzero_si128();
    long_lead_lanes_ = _mm_setzero_si128();
    blocks_in_lanes_ = 0;
  }

  __m128i error_ = _mm_setzero_si128();
  __m128i previous_ = _mm_setzero_si128();
  __m128i incomplete_ = _mm_setzero_si128();
  // Per byte lane, the continuations and the four-byte leads seen.
  __m128i continuation_lanes_ = _mm_setzero_si128();
  __m128i long_lead_lanes_ = _mm_setzero_si128();
  int blocks_in_lanes_ = 0;
  std::size_t saved_ = 0;
  bool high_ = false;
};

}  // namespace
#endif

Utf8Scan ScanUtf8(std::string_view bytes) {
#ifdef KORVALEN_UTF8_BLOCK_SSSE3
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (ssse3) return Ssse3Utf8Scan().Run(bytes);
#endif
  return ScanUtf8Scalar(bytes);
}

}  // namespace korvalen
