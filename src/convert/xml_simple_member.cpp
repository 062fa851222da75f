#include "convert/xml_simple_member.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <span>

#include "json/lexis.h"

namespace korvalen {
namespace {

namespace lexis = json::lexis;

// The character at a 1-based position, -1 past either end.
template <class CharT>
int At(std::basic_string_view<CharT> text, std::int32_t position) {
  return position >= 1 && static_cast<std::size_t>(position) <= text.size()
             ? lexis::Code(text[static_cast<std::size_t>(position - 1)])
             : -1;
}

enum CharacterClass : unsigned char {
  // A string character the writer copies and the scanner keeps: printable ASCII without the
  // quote, the backslash and "/" (escaped by the writer) and the signs that cut or shape a
  // segment. A comma is kept, as it splits items only while an array is open.
  kPlainText = 1,
  // A key character that cannot make the key's segment more than a start tag's name: printable
  // ASCII without blanks, quotes, the colon, commas and brackets. Braces are stripped from it.
  kPlainKey = 2,
};

constexpr std::array<unsigned char, 256> MakeClasses() {
  std::array<unsigned char, 256> classes{};
  for (int c = 0x20; c <= 0x7E; ++c) {
    const std::string_view not_text = "\"\\/:{}[]";
    const std::string_view not_key = " \"':,[]";
    if (not_text.find(static_cast<char>(c)) == std::string_view::npos) classes[c] |= kPlainText;
    if (not_key.find(static_cast<char>(c)) == std::string_view::npos) classes[c] |= kPlainKey;
  }
  return classes;
}
constexpr std::array<unsigned char, 256> kClasses = MakeClasses();

bool Is(int c, CharacterClass kind) {
  return c >= 0 && c < 256 && (kClasses[static_cast<std::size_t>(c)] & kind) != 0;
}

// Runs of plain blanks are passed over here, without a call; they leave the comment rules where
// they began, so the shared rules take over afresh at the first other character.
template <class CharT>
void SkipPlainBlanksFirst(std::basic_string_view<CharT> text, std::int32_t& position) {
  for (int c = At(text, position); c == ' ' || c == '\n' || c == '\r' || c == '\t';
       c = At(text, position)) {
    ++position;
  }
  lexis::SkipBlanks(text, position);
}

template <class CharT>
bool StartsWith(std::basic_string_view<CharT> text, std::int32_t position, std::string_view word) {
  const auto start = static_cast<std::size_t>(position - 1);
  return text.size() - start >= word.size() &&
         std::equal(word.begin(), word.end(), text.begin() + static_cast<std::ptrdiff_t>(start));
}

}  // namespace

template <class CharT>
bool SimpleMemberPath<CharT>::ReadPlainKey(std::basic_string_view<CharT> text,
                                           std::int32_t& position) {
  key_.clear();
  bool in_quotes = false;
  SkipPlainBlanksFirst(text, position);
  for (;;) {
    const int c = At(text, position);
    switch (c) {
      case '"':
        ++position;
        in_quotes = !in_quotes;
        if (in_quotes) continue;
        SkipPlainBlanksFirst(text, position);
        if (At(text, position) != ':') return false;
        continue;
      case ':':
        ++position;
        return !in_quotes;  // a colon inside the key belongs to it: a rare key
      case '\r':
      case '\n':
      case '\t':
      case ' ':
        ++position;  // blanks are never part of a key
        continue;
      default:
        // Single quotes, the end of the text and anything unusual are for the general path.
        if (!Is(c, kPlainKey)) return false;
        for (int k = c; Is(k, kPlainKey); k = At(text, ++position))
          key_.push_back(static_cast<char>(k));
    }
  }
}

template <class CharT>
bool SimpleMemberPath<CharT>::TryConvert(std::basic_string_view<CharT> text, std::int32_t& position,
                                         XmlEmitState& state, const XmlOptions& options,
                                         XmlTextStream& out, ErrorTrap& trap) {
  constexpr unsigned kLongestSkip = 16;
  if (skip_ > 0) {
    --skip_;
    return false;
  }
  if (Convert(text, position, state, options, out, trap)) {
    misses_ = 0;
    return true;
  }
  misses_ = std::min(misses_ + 1, kLongestSkip);
  skip_ = misses_;
  return false;
}

template <class CharT>
bool SimpleMemberPath<CharT>::Convert(std::basic_string_view<CharT> text, std::int32_t& position,
                                      XmlEmitState& state, const XmlOptions& options,
                                      XmlTextStream& out, ErrorTrap& trap) {
  if (state.InOpenArray) return false;
  const std::span<char> room = out.DirectRoom();
  if (room.empty()) return false;

  // The value reader's steps, for an object: it passes over its first character unseen and
  // ends before its first key on a "}", a "," or a "[".
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t pos = std::max(position, 1);
  SkipPlainBlanksFirst(text, pos);
  if (pos >= length || At(text, pos) == '[') return false;
  ++pos;
  SkipPlainBlanksFirst(text, pos);
  const int opening = At(text, pos);
  if (opening == '}' || opening == ',' || opening == '[' || opening == -1) return false;
  if (!ReadPlainKey(text, pos)) return false;
  name_.clear();
  std::remove_copy_if(key_.begin(), key_.end(), std::back_inserter(name_),
                      [](char c) { return c == '{' || c == '}'; });
  if (name_.empty()) return false;

  SkipPlainBlanksFirst(text, pos);
  std::int32_t value_start = pos;
  std::int32_t value_end = pos;
  const int first = At(text, pos);
  if (first == '"') {
    value_start = ++pos;
    while (Is(At(text, pos), kPlainText)) ++pos;
    if (At(text, pos) != '"') return false;
    value_end = pos++;
    // The scanner trims the blanks the quotes kept.
    while (value_start < value_end && At(text, value_start) == ' ') ++value_start;
    while (value_end > value_start && At(text, value_end - 1) == ' ') --value_end;
  } else if (first == 't' || first == 'f' || first == 'n') {
    const std::string_view literal = first == 't' ? "true" : first == 'f' ? "false" : "null";
    if (!StartsWith(text, pos, literal)) return false;
    pos += static_cast<std::int32_t>(literal.size());
    value_end = pos;
  } else {
    while (lexis::IsNumberCharacter(At(text, pos))) ++pos;
    if (pos > length) return false;  // a number that runs into the end writes nothing
    value_end = pos;
    const auto number = text.substr(static_cast<std::size_t>(value_start - 1),
                                    static_cast<std::size_t>(value_end - value_start));
    if (!lexis::IsOwnDecimalText(number)) return false;
  }
  // One member only: the object ends here, on its "}" or before a "," or "[".
  SkipPlainBlanksFirst(text, pos);
  const int after = At(text, pos);
  if (after == '}') {
    ++pos;
  } else if (after != ',' && after != '[' && after != -1) {
    return false;
  }

  // The line <name>text</name>, with room for the deepest indentation it can have.
  const std::size_t depth = static_cast<std::size_t>(state.Depth);
  const auto value_length = static_cast<std::size_t>(value_end - value_start);
  const std::size_t line = 2 * name_.size() + value_length + 7;
  if (line + depth + 1 > room.size()) return false;

  position = pos;
  auto& tags = state.TagStack;
  tags.resize(depth + 1);
  Text& tag = tags[depth];
  tag.resize(name_.size());  // assign from narrow characters would build a temporary text
  std::copy(name_.begin(), name_.end(), tag.begin());
  trap.Step(kLabelConvertValue, [&] {
    const std::size_t tabs = options.UseTabIndent && options.UseTabIndent() ? depth + 1 : 0;
    char* p = room.data();
    std::memset(p, '\t', tabs);
    p += tabs;
    *p++ = '<';
    p = std::copy(name_.begin(), name_.end(), p);
    *p++ = '>';
    const CharT* value = text.data() + (value_start - 1);
    p = std::transform(value, value + value_length, p,
                       [](CharT c) { return static_cast<char>(c); });
    *p++ = '<';
    *p++ = '/';
    p = std::copy(name_.begin(), name_.end(), p);
    std::memcpy(p, ">\r\n", 3);
    p += 3;
    out.CommitDirect(static_cast<std::size_t>(p - room.data()));
  });
  return true;
}

template class SimpleMemberPath<char16_t>;
template class SimpleMemberPath<char>;

}  // namespace korvalen
