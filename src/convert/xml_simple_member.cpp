#include "convert/xml_simple_member.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>

#include "convert/xml_lines.h"
#include "json/char_class.h"
#include "json/lexis.h"

namespace korvalen {
namespace {

namespace lexis = json::lexis;

using json::CharClass;
using json::HasClass;
constexpr CharClass kPlainText = json::kClassLenientText;
constexpr CharClass kPlainItem = json::kClassLenientItem;
constexpr CharClass kPlainKey = json::kClassLenientKey;
constexpr CharClass kPlainBlank = json::kClassBlank;
constexpr CharClass kCommentSign = json::kClassCommentSign;

inline bool Is(int c, CharClass kind) {
  return c >= 0 && c < 0x80 && (json::kCharClasses[static_cast<std::size_t>(c)] & kind) != 0;
}

// The text with 0-based indexes; -1 stands for the end.
template <class CharT>
struct Scan {
  std::basic_string_view<CharT> text;

  int At(std::size_t i) const { return i < text.size() ? lexis::Code(text[i]) : -1; }
  // The scanning loops' test: no class at all past the end.
  bool IsAt(std::size_t i, CharClass kind) const {
    return i < text.size() && HasClass(text[i], kind);
  }

  // Blanks and comments as the readers pass over them: runs of plain blanks leave the comment
  // rules where they began, so the shared rules take over afresh only at a sign.
  void SkipBlanks(std::size_t& i) const {
    while (IsAt(i, kPlainBlank)) ++i;
    if (IsAt(i, kCommentSign)) {
      auto position = static_cast<std::int64_t>(i + 1);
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

// Reads a scalar the writer copies unchanged, as the value reader would, and finds what the
// scanner keeps of it: a string's characters without the quotes and outer blanks, a literal or a
// number as it stands.
template <class CharT>
[[gnu::always_inline]] inline bool ReadPlainScalar(const Scan<CharT>& scan, std::size_t& i,
                                                   CharClass string_class, std::size_t& kept_start,
                                                   std::size_t& kept_end) {
  const int first = scan.At(i);
  if (first == '"') {
    kept_start = ++i;
    while (scan.IsAt(i, string_class)) ++i;
    if (scan.At(i) != '"') return false;
    kept_end = i++;
    while (kept_start < kept_end && scan.At(kept_start) == ' ') ++kept_start;
    while (kept_end > kept_start && scan.At(kept_end - 1) == ' ') --kept_end;
    return true;
  }
  kept_start = i;
  if (first == 't' || first == 'f' || first == 'n') {
    const std::string_view literal = first == 't' ? "true" : first == 'f' ? "false" : "null";
    if (!scan.Matches(i, literal)) return false;
    i += literal.size();
  } else {
    while (lexis::IsNumberCharacter(scan.At(i))) ++i;
    if (i >= scan.text.size()) return false;  // a number that runs into the end writes nothing
    if (!lexis::IsOwnDecimalText(scan.text.substr(kept_start, i - kept_start))) return false;
  }
  kept_end = i;
  return true;
}

}  // namespace

template <class CharT>
SimpleMemberPath<CharT>::SimpleMemberPath(XmlEmitState& state, const XmlOptions& options)
    : state_(state), options_(options) {
  // Array items are framed by the array tag; only a plain ASCII one is written directly.
  array_tags_ = std::all_of(options.ArrayTag.begin(), options.ArrayTag.end(),
                            [](char16_t c) { return c >= 0x20 && c <= 0x7E; });
  if (array_tags_) AppendNarrow(array_tag_, TextView(options.ArrayTag));
}

template <class CharT>
bool SimpleMemberPath<CharT>::ReadPlainKey(std::basic_string_view<CharT> text, std::size_t& i) {
  const Scan<CharT> scan{text};
  Names& names = Reading();
  const std::size_t start = names.text.size();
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
      if (in_quotes) return false;  // a colon inside the key belongs to it: a rare key
      break;
    } else if (Is(c, kPlainBlank)) {
      ++i;  // blanks are never part of a key
    } else if (Is(c, kPlainKey)) {
      const std::size_t run = i;
      while (scan.IsAt(++i, kPlainKey)) {
      }
      AppendNarrow(names.text, text.substr(run, i - run));
    } else {
      return false;  // single quotes, the end of the text and anything unusual
    }
  }
  // The scanner names the element after the key without its braces.
  const auto key = names.text.begin() + static_cast<std::ptrdiff_t>(start);
  const auto is_brace = [](char c) { return c == '{' || c == '}'; };
  if (std::any_of(key, names.text.end(), is_brace)) {
    names.text.erase(std::remove_if(key, names.text.end(), is_brace), names.text.end());
  }
  names.levels[names.count++] = {start, names.text.size() - start};
  return names.text.size() > start;
}

template <class CharT>
void SimpleMemberPath<CharT>::Settle() {
  if (filled_ > 0) out_->CommitDirect(filled_);
  room_ = {};
  filled_ = 0;
  if (!tags_pending_) return;
  tags_pending_ = false;
  auto& tags = state_.TagStack;
  const Names& names = Written();
  tags.resize(tag_depth_ + names.count);
  for (std::size_t level = 0; level < names.count; ++level) {
    const std::string_view name = names[level];
    Text& tag = tags[tag_depth_ + level];
    tag.resize(name.size());  // assign from narrow characters would build a temporary text
    std::copy(name.begin(), name.end(), tag.begin());
  }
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
bool SimpleMemberPath<CharT>::TryConvert(std::basic_string_view<CharT> text, std::int64_t& position,
                                         XmlTextStream& out, ErrorTrap& trap) {
  constexpr unsigned kLongestSkip = 16;
  if (skip_ > 0) {
    --skip_;
    return false;
  }
  if (Convert(text, position, out, trap)) {
    misses_ = 0;
    return true;
  }
  misses_ = std::min(misses_ + 1, kLongestSkip);
  skip_ = misses_;
  return false;
}

template <class CharT>
bool SimpleMemberPath<CharT>::Convert(std::basic_string_view<CharT> text, std::int64_t& position,
                                      XmlTextStream& out, ErrorTrap& trap) {
  if (state_.InOpenArray || !MakeRoom(out, 1)) return false;
  const Scan<CharT> scan{text};
  std::size_t i = static_cast<std::size_t>(std::max<std::int64_t>(position, 1) - 1);
  scan.SkipBlanks(i);
  if (i + 1 >= text.size() || scan.At(i) == '[') return false;

  // Objects of one member, each inside the one before: the value reader passes over an object's
  // first character unseen and ends it before its first key on a "}", a "," or a "[".
  Names& names = Reading();
  names.text.clear();
  names.count = 0;
  items_.clear();
  for (;;) {
    ++i;
    scan.SkipBlanks(i);
    const int opening = scan.At(i);
    if (opening == '}' || opening == ',' || opening == '[' || opening == -1) return false;
    if (!ReadPlainKey(text, i)) return false;
    scan.SkipBlanks(i);
    if (scan.At(i) != '{') break;
    if (names.count == kLongestChain) return false;
  }

  // The innermost member's value: a scalar, or an array of scalars with a comma between each two.
  std::size_t value_start = 0;
  std::size_t value_end = 0;
  const bool array = scan.At(i) == '[';
  if (array) {
    if (!array_tags_) return false;
    ++i;
    scan.SkipBlanks(i);
    if (scan.At(i) == ']') {
      ++i;
    } else {
      for (;;) {
        std::size_t start = 0;
        std::size_t end = 0;
        if (!ReadPlainScalar(scan, i, kPlainItem, start, end)) return false;
        // A long array would not fit the room anyway; its items are not worth keeping.
        if (items_.size() == kMostItems) return false;
        items_.push_back({start, end - start});
        scan.SkipBlanks(i);
        const int next = scan.At(i);
        if (next == ']') {
          ++i;
          break;
        }
        if (next != ',') return false;
        ++i;
        scan.SkipBlanks(i);
      }
    }
  } else if (!ReadPlainScalar(scan, i, kPlainText, value_start, value_end)) {
    return false;
  }

  // Each object ends on its "}", or with all around it before a ",", a "[" or the end.
  for (std::size_t level = 0; level < names.count; ++level) {
    scan.SkipBlanks(i);
    const int after = scan.At(i);
    if (after == '}') {
      ++i;
    } else if (after == ',' || after == '[') {
      break;
    } else {
      // Also an object the text ends in: the general path notes the missing brace.
      return false;
    }
  }

  // The lines are counted first: only a value whose lines fit the room is taken.
  const auto depth = static_cast<std::size_t>(state_.Depth);
  const bool tabs = xml_lines::UsesTabs(options_);
  xml_lines::CountSink count;
  Lay(count, names, text, value_start, value_end, array, depth, tabs);
  // A long value is left to the general path, which keeps the window live inside it.
  if (count.count > kKeepLiveCharacters || !MakeRoom(out, count.count)) return false;

  position = static_cast<std::int64_t>(i + 1);
  // The start tags name the elements from this depth on; TagStack learns them when next read.
  reading_ ^= 1;  // the names just read become the written ones
  tag_depth_ = depth;
  tags_pending_ = true;
  trap.Step(kLabelConvertValue, [&] {
    xml_lines::ByteSink sink{room_.data() + filled_};
    Lay(sink, Written(), text, value_start, value_end, array, depth, tabs);
    filled_ = static_cast<std::size_t>(sink.p - room_.data());
  });
  return true;
}

template <class CharT>
template <class Sink>
void SimpleMemberPath<CharT>::Lay(Sink& sink, const Names& names,
                                  std::basic_string_view<CharT> text, std::size_t value_start,
                                  std::size_t value_end, bool array, std::size_t depth,
                                  bool tabs) const {
  using namespace xml_lines;
  const std::size_t levels = names.count;
  for (std::size_t level = 0; level < levels; ++level) {
    Indent(sink, tabs, depth + level + 1);
    StartTag(sink, names[level]);
  }
  if (!array) {
    // The text, then an end tag for each brace closing the segment, innermost first.
    sink.PutAscii(text.substr(value_start, value_end - value_start));
    for (std::size_t level = levels; level-- > 0;) {
      EndTag(sink, names[level]);
      LineEnd(sink);
    }
    return;
  }
  // The line ends, an item element per item (an empty array has one empty item), and the
  // closing braces of the last item end the elements on indented lines.
  LineEnd(sink);
  const std::string_view array_tag = array_tag_;
  const std::size_t rows = std::max<std::size_t>(items_.size(), 1);
  for (std::size_t row = 0; row < rows; ++row) {
    Indent(sink, tabs, depth + levels + 1);
    StartTag(sink, array_tag);
    if (row < items_.size()) sink.PutAscii(text.substr(items_[row].start, items_[row].length));
    EndTag(sink, array_tag);
    LineEnd(sink);
  }
  for (std::size_t level = levels; level-- > 0;) {
    Indent(sink, tabs, depth + level + 1);
    EndTag(sink, names[level]);
    LineEnd(sink);
  }
}

template class SimpleMemberPath<char16_t>;
template class SimpleMemberPath<char>;

}  // namespace korvalen
