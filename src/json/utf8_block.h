// UTF-8 checked sixteen bytes a step with SSSE3 table lookups, where the compiler can target it
// for one function at a time (x86-64 GCC and Clang); callers ask the processor before they use
// it. Each byte is judged with the three bytes before it: three lookups on the nibbles of a
// byte and of the one before it name what would be wrong with the pair (a missing or stray
// continuation, an overlong form, a surrogate, a value above U+10FFFF), and the third and
// fourth bytes of long sequences must be continuations. platform/utf8_scan.cpp holds the same
// tables for the whole-input check: json and platform may not include each other.
#pragma once

#if defined(__GNUC__) && defined(__x86_64__)
#include <tmmintrin.h>
#define KORVALEN_UTF8_BLOCK_SSSE3 1
#define KORVALEN_SSSE3 __attribute__((target("ssse3")))

namespace korvalen::json::utf8_block {

// What a byte and the one before it may be wrong in; a bit set by all three lookups is an
// error, except kTwoContinuations where a long sequence needs them.
inline constexpr char kTooShort = 1 << 0;      // a lead, then no continuation
inline constexpr char kTooLong = 1 << 1;       // ASCII, then a continuation
inline constexpr char kOverlong3 = 1 << 2;     // E0 80-9F
inline constexpr char kTooLarge = 1 << 3;      // F4 90-BF, F5-FF
inline constexpr char kSurrogate = 1 << 4;     // ED A0-BF
inline constexpr char kOverlong2 = 1 << 5;     // C0-C1
inline constexpr char kTooLarge1000 = 1 << 6;  // F5-FF 80-8F
inline constexpr char kOverlong4 = 1 << 6;     // F0 80-8F
inline constexpr char kTwoContinuations = static_cast<char>(1 << 7);
inline constexpr char kCarry = kTooShort | kTooLong | kTwoContinuations;
inline constexpr char kLarge = kCarry | kTooLarge | kTooLarge1000;
inline constexpr char k80 =
    kTooLong | kOverlong2 | kTwoContinuations | kOverlong3 | kTooLarge1000 | kOverlong4;
inline constexpr char k90 = kTooLong | kOverlong2 | kTwoContinuations | kOverlong3 | kTooLarge;
inline constexpr char kA0 = kTooLong | kOverlong2 | kTwoContinuations | kSurrogate | kTooLarge;

KORVALEN_SSSE3 inline __m128i Nibbles(__m128i table, __m128i indices) {
  return _mm_shuffle_epi8(table, _mm_and_si128(indices, _mm_set1_epi8(0x0F)));
}

// Nonzero in each byte of `block` that breaks a sequence, `previous` being the block before it
// (zeros at the start of a text). A sequence cut by the block's end is not seen: see Incomplete.
KORVALEN_SSSE3 inline __m128i Errors(__m128i block, __m128i previous) {
  const __m128i first_high =
      _mm_setr_epi8(kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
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
  const __m128i prev1 = _mm_alignr_epi8(block, previous, 15);
  const __m128i special = _mm_and_si128(
      _mm_and_si128(Nibbles(first_high, _mm_srli_epi16(prev1, 4)), Nibbles(first_low, prev1)),
      Nibbles(second_high, _mm_srli_epi16(block, 4)));
  // Two bytes after E0-EF and three after F0-F4 there must be a continuation.
  const __m128i third = _mm_subs_epu8(_mm_alignr_epi8(block, previous, 14),
                                      _mm_set1_epi8(static_cast<char>(0xE0 - 0x80)));
  const __m128i fourth = _mm_subs_epu8(_mm_alignr_epi8(block, previous, 13),
                                       _mm_set1_epi8(static_cast<char>(0xF0 - 0x80)));
  const __m128i must_continue =
      _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8(static_cast<char>(0x80)));
  return _mm_xor_si128(must_continue, special);
}

// Nonzero in each of the last three bytes that leads a sequence running past the block.
KORVALEN_SSSE3 inline __m128i Incomplete(__m128i block) {
  const __m128i last_leads =
      _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xF0 - 1),
                    static_cast<char>(0xE0 - 1), static_cast<char>(0xC0 - 1));
  return _mm_subs_epu8(block, last_leads);
}

}  // namespace korvalen::json::utf8_block
#endif
