#include "json/lexis.h"

#include <algorithm>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "json/char_class.h"
#include "json/lenient_key.h"

namespace korvalen::json::lexis {
namespace {

constexpr std::array<char16_t, 256> MakeWindows1252() {
  // Bytes 0x80..0x9F; every other byte is the code point of its value.
  constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::array<char16_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    table[b] = (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : static_cast<char16_t>(b);
  }
  return table;
}

template <class CharT>
bool Within(std::basic_string_view<CharT> text, std::int64_t position) {
  return position >= 1 && static_cast<std::size_t>(position) <= text.size();
}

}  // namespace

constexpr std::array<char16_t, 256> kWindows1252 = MakeWindows1252();

namespace {

// Decodes the valid UTF-8 in [p, end) to `dest`, which has room for a unit a byte; returns the
// end of the units written.
char16_t* WidenUtf8(const char8_t* p, const char8_t* const end, char16_t* dest) {
  while (p != end) {
#if defined(__SSE2__)
    // Sixteen ASCII bytes a step: a compact string's runs are ASCII.
    while (end - p >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      if (_mm_movemask_epi8(v) != 0) break;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), _mm_unpacklo_epi8(v, _mm_setzero_si128()));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + 8),
                       _mm_unpackhi_epi8(v, _mm_setzero_si128()));
      p += 16;
      dest += 16;
    }
    if (end - p >= 8) {
      // Eight at once too: keys and words are short.
      const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
      if ((_mm_movemask_epi8(v) & 0xFF) == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest),
                         _mm_unpacklo_epi8(v, _mm_setzero_si128()));
        p += 8;
        dest += 8;
        continue;
      }
    }
    if (p == end) break;
#endif
    if (*p < 0x80) {
      *dest++ = *p++;
      continue;
    }
    const Utf16Character c = ReadUtf8Character(p);
    for (std::size_t i = 0; i < c.count; ++i) *dest++ = c.units[i];
    p += c.bytes;
  }
  return dest;
}

// Runs up to this many bytes (keys, words) are widened on the stack and appended at once:
// sizing the string twice costs more than their copy.
constexpr std::size_t kShortRun = 64;

// Writes the characters of `run` to `dest`, which has room for a unit a code unit; returns the
// end of what was written.
template <class CharT>
char16_t* WidenInto(std::basic_string_view<CharT> run, char16_t* dest) {
  if constexpr (std::is_same_v<CharT, char8_t>) {
    return WidenUtf8(run.data(), run.data() + run.size(), dest);
  } else {
    for (const CharT c : run) *dest++ = Widen(c);
    return dest;
  }
}

// Appends a key's piece: widened to 16-bit text, or UTF-8 bytes as they stand.
template <class CharT>
void AppendKeyRun(std::basic_string_view<CharT> run, std::u16string& key) {
  AppendWidened(run, key);
}
void AppendKeyRun(std::u8string_view run, std::string& key) {
  key.append(reinterpret_cast<const char*>(run.data()), run.size());
}

// Gathers a key's pieces on the stack: a key written across blanks comes in many short runs.
template <class CharT, class Key>
class KeyAppender {
 public:
  explicit KeyAppender(Key& key) : key_(key) {}
  ~KeyAppender() { Flush(); }
  KeyAppender(const KeyAppender&) = delete;
  KeyAppender& operator=(const KeyAppender&) = delete;

  bool Run(std::basic_string_view<CharT> run) {
    if (run.size() > kRoom - used_) {
      Flush();
      if (run.size() > kRoom) {
        AppendKeyRun(run, key_);
        return true;
      }
    }
    if constexpr (std::is_same_v<Key, std::string>) {
      std::copy(run.begin(), run.end(), units_ + used_);
      used_ += run.size();
    } else {
      used_ = static_cast<std::size_t>(WidenInto(run, units_ + used_) - units_);
    }
    return true;
  }
  bool QuotedColon() {
    if (used_ == kRoom) Flush();
    units_[used_++] = u':';
    return true;
  }

 private:
  static constexpr std::size_t kRoom = 256;
  void Flush() {
    key_.append(units_, used_);
    used_ = 0;
  }
  Key& key_;
  typename Key::value_type units_[kRoom];
  std::size_t used_ = 0;
};

}  // namespace

template <class CharT>
void AppendWidened(std::basic_string_view<CharT> run, std::u16string& out) {
  if constexpr (sizeof(CharT) == sizeof(char16_t)) {
    out.append(run);
  } else if constexpr (std::is_same_v<CharT, char8_t>) {
    if (run.size() <= kShortRun) {
      char16_t units[kShortRun];
      out.append(units, static_cast<std::size_t>(
                            WidenUtf8(run.data(), run.data() + run.size(), units) - units));
      return;
    }
    // Sized for the worst case first: every byte a unit.
    const std::size_t start = out.size();
    out.resize(start + run.size());
    char16_t* const dest = WidenUtf8(run.data(), run.data() + run.size(), out.data() + start);
    out.resize(static_cast<std::size_t>(dest - out.data()));
  } else {
    const std::size_t start = out.size();
    out.resize(start + run.size());
    char16_t* dest = out.data() + start;
    for (const CharT c : run) *dest++ = Widen(c);
  }
}

template <class CharT>
void SkipBlanksFromSign(std::basic_string_view<CharT> text, std::int64_t& position) {
  bool in_block = false;
  bool in_comment = false;
  bool pending = false;
  while (Within(text, position)) {
    switch (Code(text[static_cast<std::size_t>(position - 1)])) {
      case u'\r':
      case u'\n':
        if (!in_block) {
          pending = false;
          in_comment = false;
        }
        break;
      case u'\t':
      case u' ':
      case u'(':
      case u')':
        break;
      case u'/':
        if (in_block && pending) {
          in_block = false;
          in_comment = false;
          pending = false;
        } else if (in_block) {
          // a lone "/" inside a block comment is part of the comment
        } else if (pending) {
          pending = false;
          in_comment = true;
        } else {
          pending = true;
          in_comment = false;
        }
        break;
      case u'*':
        if (pending) {
          pending = false;
          in_block = true;
          in_comment = true;
        } else {
          pending = true;
        }
        break;
      default:
        if (!in_comment) return;
        break;
    }
    ++position;
  }
}

template <class CharT>
std::optional<char16_t> ResolveEscape(std::basic_string_view<CharT> text, std::int64_t& position) {
  if (!Within(text, position)) return std::nullopt;
  const int e = Code(text[static_cast<std::size_t>(position - 1)]);
  if (e == u'u') {
    // Up to four hexadecimal digits, ending at the first other character; none gives 0.
    ++position;
    unsigned code = 0;
    if (Within(text, position)) {
      for (const CharT h : text.substr(static_cast<std::size_t>(position - 1), 4)) {
        const int digit = HexDigitValue(Code(h));
        if (digit < 0) break;
        code = code * 16 + static_cast<unsigned>(digit);
      }
    }
    PassUnits(text, position, 4);
    return static_cast<char16_t>(code);
  }
  const int resolved = ShortEscapeCharacter(e);
  if (resolved < 0) return std::nullopt;
  ++position;
  return static_cast<char16_t>(resolved);
}

template <class CharT, class Key>
bool ReadKeyInto(std::basic_string_view<CharT> text, std::int64_t& position, Key& key) {
  // Most keys are one quoted run followed by ":": read at once, as ReadKey would read it.
  SkipBlanks(text, position);
  if (Within(text, position) && Code(text[static_cast<std::size_t>(position - 1)]) == u'"') {
    const CharT* const begin = text.data() + position;
    const CharT* const end = text.data() + text.size();
    const std::size_t run = KeyTextRun(begin, end);
    if (begin + run != end && Code(begin[run]) == u'"') {
      std::int64_t after = position + static_cast<std::int64_t>(run) + 2;
      SkipBlanks(text, after);
      if (Within(text, after) && Code(text[static_cast<std::size_t>(after - 1)]) == u':') {
        AppendKeyRun(std::basic_string_view<CharT>(begin, run), key);
        position = after + 1;
        return true;
      }
    }
  }
  KeyAppender<CharT, Key> appender(key);
  return ReadKey(text, position, appender) != KeyEnd::kNoColon;
}

// The code units the readers take: 16-bit text, Windows-1252 bytes and UTF-8.
template void AppendWidened(std::u16string_view, std::u16string&);
template void AppendWidened(std::string_view, std::u16string&);
template void AppendWidened(std::u8string_view, std::u16string&);
template void SkipBlanksFromSign(std::u16string_view, std::int64_t&);
template void SkipBlanksFromSign(std::string_view, std::int64_t&);
template void SkipBlanksFromSign(std::u8string_view, std::int64_t&);
template std::optional<char16_t> ResolveEscape(std::u16string_view, std::int64_t&);
template std::optional<char16_t> ResolveEscape(std::string_view, std::int64_t&);
template std::optional<char16_t> ResolveEscape(std::u8string_view, std::int64_t&);
template bool ReadKeyInto(std::u16string_view, std::int64_t&, std::u16string&);
template bool ReadKeyInto(std::string_view, std::int64_t&, std::u16string&);
template bool ReadKeyInto(std::u8string_view, std::int64_t&, std::u16string&);
template bool ReadKeyInto(std::u8string_view, std::int64_t&, std::string&);

}  // namespace korvalen::json::lexis
