// The strict reader's scan of string text: printable ASCII without markup and well-formed UTF-8,
// checked sixteen bytes a step. Most text mixes ASCII words with a few non-ASCII ones; checking
// each block of them whole spares a character-by-character pass and a fresh scan after each word.
// Utf8TextRunPadded uses SSE2 where block_scan.h does, and SSSE3 where the processor has it;
// Utf8TextRunScalar reads byte by byte and stands in elsewhere. Over well-formed text every way
// gives the same answer; before ill-formed text each may stop a few characters earlier or later.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "json/block_scan.h"
#include "json/char_class.h"

namespace korvalen::json {

// What a run held beyond printable ASCII; the strict reader's body bits of the same meaning.
enum TextRunBits : unsigned {
  kTextNonAscii = 1 << 1,  // a byte above ASCII
  kTextRare = 1 << 2,      // a character led by 0xC2 (U+0080-U+00BF) or 0xEF
};

// One bit a byte of a block of sixteen, for each class the check needs.
struct TextBlockMasks {
  unsigned stops;     // '"', '\\', '&', '<', '>', 0x00-0x1F and 0x7F
  unsigned high;      // 0x80-0xFF
  unsigned cont;      // 0x80-0xBF
  unsigned lead2;     // 0xC2-0xDF
  unsigned lead3;     // 0xE0-0xEF
  unsigned lead4;     // 0xF0-0xF4
  unsigned below_a0;  // 0x80-0x9F
  unsigned below_90;  // 0x80-0x8F
  unsigned e0, ed, f0, f4;
  unsigned rare;  // 0xC2 and 0xEF
};

namespace text_run {

// 1 to 16 bits set below bit `count`.
inline unsigned Below(unsigned count) { return (1u << count) - 1; }

// Without a population count instruction to rely on, a table of the bits set in each byte.
inline constexpr auto kBitsInByte = [] {
  std::array<std::uint8_t, 256> bits{};
  for (unsigned i = 1; i < 256; ++i) bits[i] = static_cast<std::uint8_t>((i & 1) + bits[i / 2]);
  return bits;
}();
inline unsigned CountBits16(unsigned x) { return kBitsInByte[x & 0xFF] + kBitsInByte[x >> 8]; }

// How many bytes of the block the run takes: up to its first stop, or before a sequence that
// goes on in the next block; `more` says whether the run goes on after them. A block the masks
// cannot vouch for (ill-formed, or a sequence cut by a stop) ends the run at its first byte
// above ASCII, where the caller checks one sequence at a time.
inline unsigned Step(const TextBlockMasks& m, bool& more, std::uint64_t& continuations,
                     unsigned& bits) {
  unsigned count = m.stops != 0 ? static_cast<unsigned>(std::countr_zero(m.stops)) : 16;
  more = count == 16;
  if ((m.high & Below(count)) == 0) return count;  // with count == 16 there is a high byte
  const unsigned leads = m.lead2 | m.lead3 | m.lead4;
  if (more) {
    const unsigned ends = ((leads & 0x8000u) >> 14) | (((m.lead3 | m.lead4) & 0xC000u) >> 13) |
                          ((m.lead4 & 0xE000u) >> 12);
    if (ends != 0) count = static_cast<unsigned>(std::bit_width(leads)) - 1;
  }
  const unsigned within = Below(count);
  const unsigned own = leads & within;
  const unsigned required =
      (own << 1) | ((own & (m.lead3 | m.lead4)) << 2) | ((own & m.lead4) << 3);
  const unsigned ill = (m.high & ~m.cont & ~leads) | ((m.e0 << 1) & m.below_a0) |
                       ((m.ed << 1) & m.cont & ~m.below_a0) | ((m.f0 << 1) & m.below_90) |
                       ((m.f4 << 1) & m.cont & ~m.below_90);
  if ((((m.cont ^ required) | ill) & within) != 0 || (required & ~within) != 0) {
    more = false;
    return static_cast<unsigned>(std::countr_zero(m.high));
  }
  continuations += CountBits16(m.cont & within);
  if ((m.rare & within) != 0) bits |= kTextRare;
  if ((m.high & within) != 0) bits |= kTextNonAscii;  // none when the cut left only ASCII
  return count;
}

inline TextBlockMasks ScalarMasks(const char* p) {
  TextBlockMasks m{};
  for (unsigned i = 0; i < 16; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    const unsigned bit = 1u << i;
    if (c < 0x20 || c == '"' || c == '\\' || c == '&' || c == '<' || c == '>' || c == 0x7F) {
      m.stops |= bit;
    }
    if (c < 0x80) continue;
    m.high |= bit;
    if (c <= 0xBF) m.cont |= bit;
    if (c >= 0xC2 && c <= 0xDF) m.lead2 |= bit;
    if (c >= 0xE0 && c <= 0xEF) m.lead3 |= bit;
    if (c >= 0xF0 && c <= 0xF4) m.lead4 |= bit;
    if (c <= 0x9F) m.below_a0 |= bit;
    if (c <= 0x8F) m.below_90 |= bit;
    if (c == 0xE0) m.e0 |= bit;
    if (c == 0xED) m.ed |= bit;
    if (c == 0xF0) m.f0 |= bit;
    if (c == 0xF4) m.f4 |= bit;
    if (c == 0xC2 || c == 0xEF) m.rare |= bit;
  }
  return m;
}

}  // namespace text_run

#ifdef KORVALEN_BLOCK_SCAN_SSE2
namespace text_run {

// The run from p, whose first byte is above ASCII. SSSE3 lookups where the processor has them,
// else SSE2 compares: the first reads a run's blocks end to end, the second starts again after
// each word beyond ASCII.
std::size_t NonAsciiRun(const char* p, std::uint64_t& continuations, unsigned& bits);
// Each way on its own, for the tests: Ssse3Run only where HasSsse3Run().
std::size_t Sse2Run(const char* p, std::uint64_t& continuations, unsigned& bits);
std::size_t Ssse3Run(const char* p, std::uint64_t& continuations, unsigned& bits);
bool HasSsse3Run();

}  // namespace text_run
#endif

// The length of the leading run from p of text a JSON string may hold as it is: bytes 0x20-0x7E
// but '"', '\\', '&', '<', '>', and well-formed UTF-8. It may end before a well-formed sequence
// (the caller checks that one alone) but never takes an ill-formed one. Adds the run's
// continuation bytes to `continuations` and its TextRunBits to `bits`. The run must end within
// readable memory (a stop byte after it), and 15 bytes after its end must be readable too.
inline std::size_t Utf8TextRunScalar(const char* p, std::uint64_t& continuations, unsigned& bits) {
  const char* q = p;
  for (;;) {
    while (HasClass(*q, kClassStringPlain) && HasClass(*q, kClassElementsPlain)) ++q;
    if (static_cast<unsigned char>(*q) < 0x80) return static_cast<std::size_t>(q - p);
    bool more = false;
    q += text_run::Step(text_run::ScalarMasks(q), more, continuations, bits);
    if (!more) return static_cast<std::size_t>(q - p);
  }
}

inline std::size_t Utf8TextRunPadded(const char* p, std::uint64_t& continuations, unsigned& bits) {
#ifdef KORVALEN_BLOCK_SCAN_SSE2
  // Most runs are plain ASCII to their end: those need no call.
  const std::size_t ascii = StringTextRunPadded(p);
  if (static_cast<unsigned char>(p[ascii]) < 0x80) return ascii;
  return ascii + text_run::NonAsciiRun(p + ascii, continuations, bits);
#else
  return Utf8TextRunScalar(p, continuations, bits);
#endif
}

}  // namespace korvalen::json
