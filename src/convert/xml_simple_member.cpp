#include "convert/xml_simple_member.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <span>
#include <utility>

#include "json/lexis.h"

namespace korvalen {
namespace {

namespace lexis = json::lexis;

enum CharacterClass : unsigned char {
  // A string character the writer copies and the scanner keeps: printable ASCII without the
  // quote, the backslash and "/" (escaped by the writer) and the signs that cut or shape a
  // segment. A comma is kept, as it splits items only while an array is open.
  kPlainText = 1,
  // A key character that cannot make the key's segment more than a start tag's name: printable
  // ASCII without blanks, quotes, the colon, commas and brackets. Braces are stripped from it.
  kPlainKey = 2,
  // Blanks that leave the comment rules as they found them.
  kPlainBlank = 4,
  // The other characters the blank rules treat specially.
  kCommentSign = 8,
};

constexpr std::array<unsigned char, 256> MakeClasses() {
  std::array<unsigned char, 256> classes{};
  for (int c = 0x20; c <= 0x7E; ++c) {
    const std::string_view not_text = "\"\\/:{}[]";
    const std::string_view not_key = " \"':,[]";
    if (not_text.find(static_cast<char>(c)) == std::string_view::npos) classes[c] |= kPlainText;
    if (not_key.find(static_cast<char>(c)) == std::string_view::npos) classes[c] |= kPlainKey;
  }
  for (const char c : {' ', '\n', '\r', '\t'})
    classes[static_cast<unsigned char>(c)] |= kPlainBlank;
  for (const char c : {'(', ')', '/', '*'}) classes[static_cast<unsigned char>(c)] |= kCommentSign;
  return classes;
}
constexpr std::array<unsigned char, 256> kClasses = MakeClasses();

inline bool Is(int c, CharacterClass kind) {
  return c >= 0 && c < 256 && (kClasses[static_cast<std::size_t>(c)] & kind) != 0;
}

// The text with 0-based indexes; -1 stands for the end.
template <class CharT>
struct Scan {
  std::basic_string_view<CharT> text;

  int At(std::size_t i) const { return i < text.size() ? lexis::Code(text[i]) : -1; }

  // Blanks and comments as the readers pass over them: runs of plain blanks leave the comment
  // rules where they began, so the shared rules take over afresh only at a sign.
  void SkipBlanks(std::size_t& i) const {
    while (Is(At(i), kPlainBlank)) ++i;
    if (Is(At(i), kCommentSign)) {
      auto position = static_cast<std::int32_t>(i + 1);
      lexis::SkipBlanksFromSign(text, position);
      i = static_cast<std::size_t>(position - 1);
    }
  }

  bool Matches(std::size_t i, std::string_view word) const {
    if (text.size() - i < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
      if (lexis::Code(text[i + k]) != static_cast<unsigned char>(word[k])) return false;
    }
    return true;
  }
};

template <class CharT>
void AppendNarrow(std::string& out, std::basic_string_view<CharT> ascii) {
  if constexpr (sizeof(CharT) == 1) {
    out.append(ascii.data(), ascii.size());
  } else {
    std::transform(ascii.begin(), ascii.end(), std::back_inserter(out),
                   [](CharT c) { return static_cast<char>(c); });
  }
}

}  // namespace

template <class CharT>
bool SimpleMemberPath<CharT>::ReadPlainKey(std::basic_string_view<CharT> text, std::size_t& i) {
  const Scan<CharT> scan{text};
  key_.clear();
  bool in_quotes = false;
  scan.SkipBlanks(i);
  for (;;) {
    const int c = scan.At(i);
    if (c == '"') {
      ++i;
      in_quotes = !in_quotes;
      if (in_quotes) continue;
      scan.SkipBlanks(i);
      if (scan.At(i) != ':') return false;
    } else if (c == ':') {
      ++i;
      return !in_quotes;  // a colon inside the key belongs to it: a rare key
    } else if (Is(c, kPlainBlank)) {
      ++i;  // blanks are never part of a key
    } else if (Is(c, kPlainKey)) {
      const std::size_t run = i;
      while (Is(scan.At(++i), kPlainKey)) {
      }
      AppendNarrow(key_, text.substr(run, i - run));
    } else {
      return false;  // single quotes, the end of the text and anything unusual
    }
  }
}

template <class CharT>
void SimpleMemberPath<CharT>::Settle() {
  if (filled_ > 0) out_->CommitDirect(filled_);
  room_ = {};
  filled_ = 0;
  if (!tag_pending_) return;
  tag_pending_ = false;
  auto& tags = state_.TagStack;
  tags.resize(tag_depth_ + 1);
  Text& tag = tags[tag_depth_];
  tag.resize(tag_.size());  // assign from narrow characters would build a temporary text
  std::copy(tag_.begin(), tag_.end(), tag.begin());
}

template <class CharT>
bool SimpleMemberPath<CharT>::MakeRoom(XmlTextStream& out, std::size_t size) {
  if (room_.size() - filled_ >= size) return true;
  if (filled_ > 0) out_->CommitDirect(filled_);
  out_ = &out;
  room_ = out.DirectRoom();
  filled_ = 0;
  return room_.size() >= size;
}

template <class CharT>
bool SimpleMemberPath<CharT>::TryConvert(std::basic_string_view<CharT> text, std::int32_t& position,
                                         const XmlOptions& options, XmlTextStream& out,
                                         ErrorTrap& trap) {
  constexpr unsigned kLongestSkip = 16;
  if (skip_ > 0) {
    --skip_;
    return false;
  }
  if (Convert(text, position, options, out, trap)) {
    misses_ = 0;
    return true;
  }
  misses_ = std::min(misses_ + 1, kLongestSkip);
  skip_ = misses_;
  return false;
}

template <class CharT>
bool SimpleMemberPath<CharT>::Convert(std::basic_string_view<CharT> text, std::int32_t& position,
                                      const XmlOptions& options, XmlTextStream& out,
                                      ErrorTrap& trap) {
  if (state_.InOpenArray || !MakeRoom(out, 1)) return false;
  const Scan<CharT> scan{text};

  // The value reader's steps, for an object: it passes over its first character unseen and
  // ends before its first key on a "}", a "," or a "[".
  std::size_t i = static_cast<std::size_t>(std::max(position, 1) - 1);
  scan.SkipBlanks(i);
  if (i + 1 >= text.size() || scan.At(i) == '[') return false;
  ++i;
  scan.SkipBlanks(i);
  const int opening = scan.At(i);
  if (opening == '}' || opening == ',' || opening == '[' || opening == -1) return false;
  if (!ReadPlainKey(text, i)) return false;
  std::string_view name = key_;
  const auto is_brace = [](char c) { return c == '{' || c == '}'; };
  if (std::any_of(key_.begin(), key_.end(), is_brace)) {
    name_.clear();
    std::remove_copy_if(key_.begin(), key_.end(), std::back_inserter(name_), is_brace);
    name = name_;
  }
  if (name.empty()) return false;

  scan.SkipBlanks(i);
  std::size_t value_start = i;
  std::size_t value_end = i;
  const int first = scan.At(i);
  if (first == '"') {
    value_start = ++i;
    while (Is(scan.At(i), kPlainText)) ++i;
    if (scan.At(i) != '"') return false;
    value_end = i++;
    // The scanner trims the blanks the quotes kept.
    while (value_start < value_end && scan.At(value_start) == ' ') ++value_start;
    while (value_end > value_start && scan.At(value_end - 1) == ' ') --value_end;
  } else if (first == 't' || first == 'f' || first == 'n') {
    const std::string_view literal = first == 't' ? "true" : first == 'f' ? "false" : "null";
    if (!scan.Matches(i, literal)) return false;
    i += literal.size();
    value_end = i;
  } else {
    while (lexis::IsNumberCharacter(scan.At(i))) ++i;
    if (i >= text.size()) return false;  // a number that runs into the end writes nothing
    value_end = i;
    if (!lexis::IsOwnDecimalText(text.substr(value_start, value_end - value_start))) return false;
  }
  // One member only: the object ends here, on its "}" or before a "," or "[".
  scan.SkipBlanks(i);
  const int after = scan.At(i);
  if (after == '}') {
    ++i;
  } else if (after != ',' && after != '[' && after != -1) {
    return false;
  }

  // The line <name>text</name>, with room for the deepest indentation it can have.
  const auto depth = static_cast<std::size_t>(state_.Depth);
  const std::size_t value_length = value_end - value_start;
  const std::size_t line = 2 * name.size() + value_length + 7;
  if (!MakeRoom(out, line + depth + 1)) return false;

  position = static_cast<std::int32_t>(i + 1);
  // The start tag names the element at this depth; TagStack learns it when next read.
  tag_.assign(name);
  tag_depth_ = depth;
  tag_pending_ = true;
  trap.Step(kLabelConvertValue, [&] {
    const std::size_t tabs = options.UseTabIndent && options.UseTabIndent() ? depth + 1 : 0;
    char* const start = room_.data() + filled_;
    char* p = start;
    std::memset(p, '\t', tabs);
    p += tabs;
    *p++ = '<';
    p = std::copy(name.begin(), name.end(), p);
    *p++ = '>';
    const CharT* value = text.data() + value_start;
    p = std::transform(value, value + value_length, p,
                       [](CharT c) { return static_cast<char>(c); });
    *p++ = '<';
    *p++ = '/';
    p = std::copy(name.begin(), name.end(), p);
    std::memcpy(p, ">\r\n", 3);
    p += 3;
    filled_ += static_cast<std::size_t>(p - start);
  });
  return true;
}

template class SimpleMemberPath<char16_t>;
template class SimpleMemberPath<char>;

}  // namespace korvalen
