#include "json/lexis.h"

namespace korvalen::json::lexis {
namespace {

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool Within(std::u16string_view text, std::int32_t position) {
  return position >= 1 && static_cast<std::size_t>(position) <= text.size();
}

// The characters a key treats one by one; any other is copied into the key.
bool IsKeySign(char16_t c) {
  return c == u'"' || c == u'\'' || c == u':' || c == u'\r' || c == u'\n' || c == u'\t' ||
         c == u' ';
}

}  // namespace

void SkipBlanks(std::u16string_view text, std::int32_t& position) {
  bool in_block = false;
  bool in_comment = false;
  bool pending = false;
  while (Within(text, position)) {
    switch (text[static_cast<std::size_t>(position - 1)]) {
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

std::optional<char16_t> ResolveEscape(std::u16string_view text, std::int32_t& position) {
  if (!Within(text, position)) return std::nullopt;
  char16_t resolved = 0;
  switch (const char16_t e = text[static_cast<std::size_t>(position - 1)]) {
    case u'"':
    case u'\\':
    case u'/':
    case u'\'':
      resolved = e;
      break;
    case u'b':
      resolved = 8;
      break;
    case u'f':
      resolved = 12;
      break;
    case u'n':
      resolved = 10;
      break;
    case u'r':
      resolved = 13;
      break;
    case u't':
      resolved = 9;
      break;
    case u'u': {
      // Up to four hexadecimal digits, ending at the first other character; none gives 0.
      ++position;
      unsigned code = 0;
      if (Within(text, position)) {
        for (const char16_t h : text.substr(static_cast<std::size_t>(position - 1), 4)) {
          const int digit = HexDigit(h);
          if (digit < 0) break;
          code = code * 16 + static_cast<unsigned>(digit);
        }
      }
      position += 4;
      return static_cast<char16_t>(code);
    }
    default:
      return std::nullopt;
  }
  ++position;
  return resolved;
}

bool ReadKeyInto(std::u16string_view text, std::int32_t& position, std::u16string& key) {
  bool in_double = false;
  bool in_single = false;
  SkipBlanks(text, position);
  const auto length = static_cast<std::int32_t>(text.size());
  while (Within(text, position)) {
    const char16_t c = text[static_cast<std::size_t>(position - 1)];
    if (c == u'"' || c == u'\'') {
      ++position;
      bool& in_quotes = c == u'"' ? in_double : in_single;
      in_quotes = !in_quotes;
      if (in_quotes) continue;
      SkipBlanks(text, position);
      if (!Within(text, position) || text[static_cast<std::size_t>(position - 1)] != u':') {
        return false;
      }
    } else if (c == u':') {
      ++position;
      if (!in_double && !in_single) return true;
      key.push_back(c);
    } else if (c == u'\r' || c == u'\n' || c == u'\t' || c == u' ') {
      ++position;  // blanks are never part of a key
    } else {
      std::int32_t end = position + 1;
      while (end <= length && !IsKeySign(text[static_cast<std::size_t>(end - 1)])) ++end;
      key.append(text.substr(static_cast<std::size_t>(position - 1),
                             static_cast<std::size_t>(end - position)));
      position = end;
    }
  }
  return true;
}

}  // namespace korvalen::json::lexis
