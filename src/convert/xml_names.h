// XML names for the standard formats: the NCName test for the tags, and JSON keys encoded as
// names with the _xHHHH_ convention of SQL/XML, so that every key maps to its own name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "json/block_scan.h"

namespace korvalen {

// Characters that may begin a name, and that may follow in one: ASCII letters, "_", and the
// letters of Latin, Greek, Cyrillic, Hebrew, Arabic, kana, CJK and Hangul that every XML 1.0
// parser accepts; then also digits, "-" and ".". A stricter set than the fifth edition's
// NCName, so that no parser refuses a name we write.
bool IsNameStartCharacter(std::uint32_t c);
bool IsNameCharacter(std::uint32_t c);

// True when the UTF-8 text is a name of the characters above (an NCName every parser takes).
bool IsNcName(std::string_view utf8);

// True when a key body of plain ASCII (no escapes) is a name as it is: ASCII name characters,
// a letter or "_" first, and no "_x" anywhere.
bool IsPlainKeyName(std::string_view body);

// IsPlainKeyName for a body whose 16 following bytes may be read (the strict reader's).
inline bool IsPlainKeyNamePadded(std::string_view body) {
#ifdef KORVALEN_BLOCK_SCAN_SSE2
  if (body.size() - 1 < 16) {
    using json::block_scan::Bits;
    using json::block_scan::Is;
    const __m128i v = json::block_scan::Load(body.data());
    // Signed compares: bytes above ASCII are negative and fall outside every range here.
    const __m128i lower = _mm_or_si128(v, _mm_set1_epi8(0x20));
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                         _mm_cmplt_epi8(lower, _mm_set1_epi8('z' + 1)));
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                                        _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
    const __m128i underscore = Is(v, '_');
    const unsigned name =
        Bits(_mm_or_si128(_mm_or_si128(letter, digit),
                          _mm_or_si128(underscore, _mm_or_si128(Is(v, '-'), Is(v, '.')))));
    const unsigned want = (1u << body.size()) - 1;
    return (Bits(_mm_or_si128(letter, underscore)) & 1) != 0 && (name & want) == want &&
           ((Bits(underscore) << 1) & Bits(Is(v, 'x')) & want) == 0;
  }
#endif
  return IsPlainKeyName(body);
}

// Appends the name of a key, given as a checked JSON string body (escapes as written):
// a character that may not stand at its place becomes "_x" + at least four upper-case hex
// digits + "_", a "_" followed by "x" becomes "_x005F_", and the empty key is "_x_".
void AppendKeyName(std::string_view body, std::string& out);

}  // namespace korvalen
