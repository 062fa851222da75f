// A lenient member key, read by one function for every reader: each gives it a sink of its own
// for the key's characters, which may refuse a key it cannot take as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json/block_scan.h"
#include "json/char_class.h"
#include "json/lexis.h"

namespace korvalen::json::lexis {

enum class KeyEnd {
  kColon,      // the key's colon was passed
  kEndOfText,  // the text ended first
  kNoColon,    // a closing quote is not followed by ":"; the position stays on what follows
  kRefused,    // the sink refused a piece; the position is somewhere inside the key
};

// Reads a member key from the 1-based `position` up to and past its colon. Blanks are never
// part of a key; '"' and '\'' quote, and a ":" inside quotes belongs to the key. The sink takes
// the key's pieces in order: `bool Run(std::basic_string_view<CharT>)` for the characters
// between the signs and `bool QuotedColon()`; false refuses the key.
template <class CharT, class Sink>
KeyEnd ReadKey(std::basic_string_view<CharT> text, std::int64_t& position, Sink& sink) {
  bool in_double = false;
  bool in_single = false;
  SkipBlanks(text, position);
  const auto length = static_cast<std::int64_t>(text.size());
  const auto at = [&](std::int64_t p) { return text[static_cast<std::size_t>(p - 1)]; };
  while (position >= 1 && position <= length) {
    const CharT unit = at(position);
    if (!HasClass(unit, kClassKeySign)) {
      const CharT* begin = text.data() + (position - 1);
      const std::size_t run = 1 + KeyTextRun(begin + 1, text.data() + text.size());
      position += static_cast<std::int64_t>(run);
      if (!sink.Run(std::basic_string_view<CharT>(begin, run))) return KeyEnd::kRefused;
      continue;
    }
    const int c = Code(unit);
    ++position;
    if (c == u'"' || c == u'\'') {
      bool& in_quotes = c == u'"' ? in_double : in_single;
      in_quotes = !in_quotes;
      if (in_quotes) continue;
      SkipBlanks(text, position);
      if (position > length || Code(at(position)) != u':') return KeyEnd::kNoColon;
    } else if (c == u':') {
      if (!in_double && !in_single) return KeyEnd::kColon;
      if (!sink.QuotedColon()) return KeyEnd::kRefused;
    }
    // else a blank, never part of a key
  }
  return KeyEnd::kEndOfText;
}

}  // namespace korvalen::json::lexis
