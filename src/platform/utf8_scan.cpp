#include "platform/utf8_scan.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/utf8_sequence.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <tmmintrin.h>
#define KORVALEN_UTF8_SCAN_SSSE3 1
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

#ifdef KORVALEN_UTF8_SCAN_SSSE3
namespace {

#define KORVALEN_SSSE3 __attribute__((target("ssse3")))

// Sixteen bytes a step, each byte judged with the bytes before it: three table lookups on the
// nibbles of a byte and of the one before it name what would be wrong with the pair (a missing
// or stray continuation, an overlong form, a surrogate, a value above U+10FFFF), and the third
// and fourth bytes of long sequences must be continuations. Counts the units on the way. The
// strict reader's text runs use the same tables (json/utf8_block.h): keep the two alike.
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
  // What a byte and the one before it may be wrong in; a bit set by all three lookups is an
  // error, except kTwoContinuations where a long sequence needs them.
  static constexpr char kTooShort = 1 << 0;      // a lead, then no continuation
  static constexpr char kTooLong = 1 << 1;       // ASCII, then a continuation
  static constexpr char kOverlong3 = 1 << 2;     // E0 80-9F
  static constexpr char kTooLarge = 1 << 3;      // F4 90-BF, F5-FF
  static constexpr char kSurrogate = 1 << 4;     // ED A0-BF
  static constexpr char kOverlong2 = 1 << 5;     // C0-C1
  static constexpr char kTooLarge1000 = 1 << 6;  // F5-FF 80-8F
  static constexpr char kOverlong4 = 1 << 6;     // F0 80-8F
  static constexpr char kTwoContinuations = static_cast<char>(1 << 7);
  static constexpr char kCarry = kTooShort | kTooLong | kTwoContinuations;
  static constexpr char kLarge = kCarry | kTooLarge | kTooLarge1000;
  static constexpr char k80 =
      kTooLong | kOverlong2 | kTwoContinuations | kOverlong3 | kTooLarge1000 | kOverlong4;
  static constexpr char k90 = kTooLong | kOverlong2 | kTwoContinuations | kOverlong3 | kTooLarge;
  static constexpr char kA0 = kTooLong | kOverlong2 | kTwoContinuations | kSurrogate | kTooLarge;

  KORVALEN_SSSE3 static __m128i Nibbles(__m128i table, __m128i indices) {
    return _mm_shuffle_epi8(table, _mm_and_si128(indices, _mm_set1_epi8(0x0F)));
  }

  KORVALEN_SSSE3 void Check(__m128i block) {
    if (_mm_movemask_epi8(block) == 0) {
      // Only a sequence cut at the end of the block before can be wrong here.
      error_ = _mm_or_si128(error_, incomplete_);
      incomplete_ = _mm_setzero_si128();
      previous_ = block;
      return;
    }
    high_ = true;
    const __m128i first_high = _mm_setr_epi8(
        kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
        kTwoContinuations, kTwoContinuations, kTwoContinuations, kTwoContinuations,
        kTooShort | kOverlong2, kTooShort, kTooShort | kOverlong3 | kSurrogate,
        kTooShort | kTooLarge | kTooLarge1000 | kOverlong4);
    const __m128i first_low =
        _mm_setr_epi8(kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry,
                      kCarry, kCarry | kTooLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge,
                      kLarge, kLarge, kLarge | kSurrogate, kLarge, kLarge);
    const __m128i second_high =
        _mm_setr_epi8(kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
                      kTooShort, k80, k90, kA0, kA0, kTooShort, kTooShort, kTooShort, kTooShort);
    const __m128i prev1 = _mm_alignr_epi8(block, previous_, 15);
    const __m128i special = _mm_and_si128(
        _mm_and_si128(Nibbles(first_high, _mm_srli_epi16(prev1, 4)), Nibbles(first_low, prev1)),
        Nibbles(second_high, _mm_srli_epi16(block, 4)));
    // Two bytes after E0-EF and three after F0-F4 there must be a continuation.
    const __m128i third = _mm_subs_epu8(_mm_alignr_epi8(block, previous_, 14),
                                        _mm_set1_epi8(static_cast<char>(0xE0 - 0x80)));
    const __m128i fourth = _mm_subs_epu8(_mm_alignr_epi8(block, previous_, 13),
                                         _mm_set1_epi8(static_cast<char>(0xF0 - 0x80)));
    const __m128i must_continue =
        _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8(static_cast<char>(0x80)));
    error_ = _mm_or_si128(error_, _mm_xor_si128(must_continue, special));
    // A lead in the last three bytes whose sequence runs past the block.
    const __m128i last_leads = _mm_setr_epi8(
        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xF0 - 1),
        static_cast<char>(0xE0 - 1), static_cast<char>(0xC0 - 1));
    incomplete_ = _mm_subs_epu8(block, last_leads);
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

#undef KORVALEN_SSSE3

}  // namespace
#endif

Utf8Scan ScanUtf8(std::string_view bytes) {
#ifdef KORVALEN_UTF8_SCAN_SSSE3
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (ssse3) return Ssse3Utf8Scan().Run(bytes);
#endif
  return ScanUtf8Scalar(bytes);
}

}  // namespace korvalen
