#include "json/utf8_text_run.h"

#include "json/utf8_block.h"

namespace korvalen::json::text_run {

#ifdef KORVALEN_BLOCK_SCAN_SSE2
namespace {

TextBlockMasks Sse2Masks(__m128i v, unsigned stops, unsigned high) {
  using block_scan::Bits;
  using block_scan::Is;
  const auto above = [&](int byte) {  // signed: the bytes above ASCII are -128 to -1
    return Bits(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(byte - 0x100))));
  };
  const auto below = [&](int byte) {
    return Bits(_mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(byte - 0x100))));
  };
  TextBlockMasks m;
  m.stops = stops;
  m.high = high;
  m.cont = below(0xC0);
  const unsigned from_c2 = above(0xC1) & high;
  const unsigned from_e0 = above(0xDF) & high;
  const unsigned from_f0 = above(0xEF) & high;
  const unsigned from_f5 = above(0xF4) & high;
  m.lead2 = from_c2 & ~from_e0;
  m.lead3 = from_e0 & ~from_f0;
  m.lead4 = from_f0 & ~from_f5;
  m.below_a0 = below(0xA0);
  m.below_90 = below(0x90);
  m.e0 = Bits(Is(v, static_cast<char>(0xE0)));
  m.ed = Bits(Is(v, static_cast<char>(0xED)));
  m.f0 = Bits(Is(v, static_cast<char>(0xF0)));
  m.f4 = Bits(Is(v, static_cast<char>(0xF4)));
  m.rare = Bits(_mm_or_si128(Is(v, static_cast<char>(0xC2)), Is(v, static_cast<char>(0xEF))));
  return m;
}

// Step for the block at q, whose first byte is above ASCII.
unsigned Sse2Step(const char* q, bool& more, std::uint64_t& continuations, unsigned& bits) {
  using block_scan::Bits;
  using block_scan::Is;
  const __m128i v = block_scan::Load(q);
  const unsigned high = Bits(v);
  const __m128i markup = _mm_or_si128(_mm_or_si128(Is(v, '&'), Is(v, '<')), Is(v, '>'));
  // StringStops takes the bytes above ASCII with the controls.
  const unsigned stops = (block_scan::StringStops(v) | Bits(markup)) & ~high;
  // Most text beyond ASCII is two- and three-byte characters led by 0xC3-0xDF, 0xE1-0xEC or
  // 0xEE: those blocks need no more than lead and continuation bytes. The others (0xC2, 0xE0,
  // 0xED, 0xEF and up) take the full check.
  const unsigned odd = Bits(
      _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(0xEE - 0x100))),
                                Is(v, static_cast<char>(0xC2))),
                   _mm_or_si128(Is(v, static_cast<char>(0xE0)), Is(v, static_cast<char>(0xED)))));
  if ((odd & high) != 0) return Step(Sse2Masks(v, stops, high), more, continuations, bits);
  const auto from = [&](int byte) {  // signed: the bytes above ASCII are -128 to -1
    return Bits(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(byte - 1 - 0x100)))) & high;
  };
  TextBlockMasks m{};
  m.stops = stops;
  m.high = high;
  m.cont = high & ~from(0xC0);
  m.lead3 = from(0xE0);
  m.lead2 = from(0xC2) & ~m.lead3;
  return Step(m, more, continuations, bits);
}

}  // namespace

std::size_t Sse2Run(const char* p, std::uint64_t& continuations, unsigned& bits) {
  const char* q = p;
  for (;;) {
    bool more = false;
    q += Sse2Step(q, more, continuations, bits);
    if (!more) return static_cast<std::size_t>(q - p);
    q += StringTextRunPadded(q);
    if (static_cast<unsigned char>(*q) < 0x80) return static_cast<std::size_t>(q - p);
  }
}

#ifdef KORVALEN_UTF8_BLOCK_SSSE3
// The stops of a text run: one bit a byte for the controls, '"', '&', '<', '>', '\\' and 0x7F,
// from a lookup on each nibble; a stop is a byte both lookups give the same class.
KORVALEN_SSSE3 unsigned Stops(__m128i v) {
  constexpr char kControl = 1;
  constexpr char kQuoteAmp = 2;
  constexpr char kAngle = 4;
  constexpr char kBackslash = 8;
  constexpr char kDelete = 16;
  const __m128i by_high = _mm_setr_epi8(kControl, kControl, kQuoteAmp, kAngle, 0, kBackslash, 0,
                                        kDelete, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m128i by_low = _mm_setr_epi8(kControl, kControl, kControl | kQuoteAmp, kControl, kControl,
                                       kControl, kControl | kQuoteAmp, kControl, kControl, kControl,
                                       kControl, kControl, kControl | kAngle | kBackslash, kControl,
                                       kControl | kAngle, kControl | kDelete);
  const __m128i classes = _mm_and_si128(utf8_block::Nibbles(by_high, _mm_srli_epi16(v, 4)),
                                        utf8_block::Nibbles(by_low, v));
  return ~block_scan::Bits(_mm_cmpeq_epi8(classes, _mm_setzero_si128())) & 0xFFFFu;
}

// Each block starts where a sequence does: one that runs past the block's end is left for the
// next block, which starts at its lead. So a block is checked alone, and up to its first stop:
// the bytes after a stop are not the string's.
KORVALEN_SSSE3 std::size_t Ssse3Run(const char* p, std::uint64_t& continuations, unsigned& bits) {
  using block_scan::Bits;
  using block_scan::Is;
  const __m128i zero = _mm_setzero_si128();
  const char* q = p;
  // Kept here and handed back once: the references may alias the text.
  std::uint64_t counted = 0;
  unsigned seen = 0;
  unsigned count = 0;
  for (;;) {
    const __m128i v = block_scan::Load(q);
    const unsigned high = Bits(v);
    const unsigned stops = Stops(v);
    count = stops != 0 ? static_cast<unsigned>(std::countr_zero(stops)) : 16;
    if (high != 0) {
      if (count == 16 && Bits(_mm_cmpeq_epi8(utf8_block::Incomplete(v), zero)) != 0xFFFF) {
        // Signed, the leads 0xC0-0xFF are the bytes from -64 to -1.
        const unsigned leads = Bits(_mm_cmpgt_epi8(v, _mm_set1_epi8(-65))) & high;
        count = static_cast<unsigned>(std::bit_width(leads)) - 1;
      }
      // A sequence cut short shows at the byte after it: the stop, or the lead of the next.
      const unsigned errors = ~Bits(_mm_cmpeq_epi8(utf8_block::Errors(v, zero), zero)) & 0xFFFFu;
      if ((errors & ((2u << count) - 1)) != 0) {
        // The caller checks the block's characters one at a time and says what is wrong.
        count = static_cast<unsigned>(std::countr_zero(high));
        break;
      }
      const unsigned within = Below(count);
      counted += CountBits16(Bits(_mm_cmplt_epi8(v, _mm_set1_epi8(-64))) & within);
      const __m128i rare =
          _mm_or_si128(Is(v, static_cast<char>(0xC2)), Is(v, static_cast<char>(0xEF)));
      if ((Bits(rare) & within) != 0) seen |= kTextRare;
      if ((high & within) != 0) seen |= kTextNonAscii;
    }
    if (stops != 0) break;
    q += count;
  }
  continuations += counted;
  bits |= seen;
  return static_cast<std::size_t>(q - p) + count;
}

bool HasSsse3Run() {
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  return ssse3;
}
#else
std::size_t Ssse3Run(const char* p, std::uint64_t& continuations, unsigned& bits) {
  return Sse2Run(p, continuations, bits);
}

bool HasSsse3Run() { return false; }
#endif

std::size_t NonAsciiRun(const char* p, std::uint64_t& continuations, unsigned& bits) {
  return HasSsse3Run() ? Ssse3Run(p, continuations, bits) : Sse2Run(p, continuations, bits);
}
#endif

}  // namespace korvalen::json::text_run
