#include "convert/xml_simple_member.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <span>
#include <type_traits>

#include "convert/xml_lines.h"
#include "json/block_scan.h"
#include "json/char_class.h"
#include "json/compact_reader.h"
#include "json/lenient_grammar.h"
#include "json/lenient_key.h"
#include "json/lexis.h"
#include "json/utf8_units.h"

namespace korvalen {
namespace {

using json::CharClass;
using json::HasClass;
constexpr CharClass kPlainText = json::kClassLenientText;
constexpr CharClass kPlainItem = json::kClassLenientItem;
constexpr CharClass kPlainKey = json::kClassLenientKey;

template <class CharT>
void AppendNarrow(std::string& out, std::basic_string_view<CharT> ascii) {
  if constexpr (sizeof(CharT) == 1) {
    out.append(reinterpret_cast<const char*>(ascii.data()), ascii.size());
  } else {
    std::transform(ascii.begin(), ascii.end(), std::back_inserter(out),
                   [](CharT c) { return static_cast<char>(c); });
  }
}

// The leading run of characters of class `bits`: bytes a block a step, 16-bit units one by one.
template <class CharT>
std::size_t PlainRunOf(const CharT* begin, const CharT* end, CharClass bits) {
  if constexpr (sizeof(CharT) == 1) {
    const auto* first = reinterpret_cast<const char*>(begin);
    const auto* last = reinterpret_cast<const char*>(end);
    if (bits == kPlainText || bits == kPlainItem) return json::LenientTextRun(first, last, bits);
    return json::PlainRun(first, last, bits);
  } else {
    const CharT* p = begin;
    while (p != end && HasClass(*p, bits)) ++p;
    return static_cast<std::size_t>(p - begin);
  }
}

// Appends the compact text of one string character as the scanner keeps it: its quotes are
// stripped (only an escaped quote has one). False when the character stays as it is and is not
// of `string_class`: a colon, brace or bracket the scanner would cut or strip at.
bool PutCompactUnit(std::string& out, char16_t c, CharClass string_class) {
  if (json::JsonEscapeLetter(c) == 0) {
    if (!HasClass(c, string_class)) return false;
    out.push_back(static_cast<char>(c));
    return true;
  }
  char escape[6];
  const std::size_t length = json::WriteJsonEscape(c, escape);
  for (std::size_t i = 0; i < length; ++i) {
    if (escape[i] != '"') out.push_back(escape[i]);
  }
  return true;
}

// Takes the characters of a key that makes a plain element name, the scanner's: the key
// without its braces.
template <class CharT>
struct PlainNameSink {
  std::string& name;
  bool Run(std::basic_string_view<CharT> run) {
    const std::size_t start = name.size();
    if constexpr (sizeof(CharT) == 1) {
      if (PlainRunOf(run.data(), run.data() + run.size(), json::kClassLenientName) == run.size()) {
        AppendNarrow(name, run);
        return true;
      }
    } else {
      name.resize(start + run.size());
      char* out = name.data() + start;
      for (const CharT c : run) {
        if (!HasClass(c, json::kClassLenientName)) break;
        *out++ = static_cast<char>(c);
      }
      if (out == name.data() + name.size()) return true;
      name.resize(start);
    }
    for (const CharT c : run) {
      if (!HasClass(c, kPlainKey)) return false;
      if (c != u'{' && c != u'}') name.push_back(static_cast<char>(c));
    }
    return true;
  }
  bool QuotedColon() { return false; }  // a rare key
};

}  // namespace

template <class CharT>
class SimpleMemberPath<CharT>::ValueReader : private json::LenientGrammar<CharT, ValueReader> {
 public:
  explicit ValueReader(SimpleMemberPath& path) : path_(path), names_(path.Reading()) {}

  // True when the value at `position` is simple: its names are then in Reading(), its items in
  // items_, and `position` is past it.
  bool Read(std::basic_string_view<CharT> text, std::int64_t& position) {
    this->Start(text, position);
    SkipBlanks();
    // The compact reader opens an object on anything but "[", passing over it unseen.
    if (pos_ >= length_ || Char() == u'[') return false;
    names_.text.clear();
    names_.count = 0;
    path_.items_.clear();
    path_.rendered_.clear();
    opener_ascii_ = Char() < 0x80;
    ++pos_;
    objects_ = 1;
    this->Walk();
    if (stopped_) return false;
    position = pos_;
    return true;
  }

  bool array() const { return array_; }
  Span value() const { return value_; }
  // The value is an object without members: its compact text "{}" writes nothing.
  bool empty() const { return empty_; }

 private:
  using Grammar = json::LenientGrammar<CharT, ValueReader>;
  friend Grammar;
  using Grammar::Char;
  using Grammar::length_;
  using Grammar::pos_;
  using Grammar::SkipBlanks;
  using Grammar::text_;

  // Once stopped, every step ends the walk without reading on.
  void Stop() { stopped_ = true; }
  void Watch() {}
  bool ContinueTop() {
    return stopped_ || (array_open_ ? this->ContinueArray() : this->ContinueObject());
  }
  bool CloseFinished() {
    if (stopped_) return true;
    if (array_open_) {
      array_open_ = false;
      return false;
    }
    if (names_.count < objects_) {
      // The outermost object without a member, as a streamed read meets at every "}" or "," that
      // ends a record, writes nothing; an inner one is the general path's.
      if (objects_ == 1 && names_.count == 0 && opener_ascii_) {
        empty_ = true;
      } else {
        Stop();
      }
      return true;
    }
    return --objects_ == 0;
  }
  void MissingBrace() { Stop(); }
  void MissingBracket() { Stop(); }
  void ReadMemberKey() {
    if (names_.count >= objects_) return Stop();  // a second member
    const std::size_t start = names_.text.size();
    PlainNameSink<CharT> sink{names_.text};
    if (json::lexis::ReadKey(text_, pos_, sink) != json::lexis::KeyEnd::kColon ||
        names_.text.size() == start) {
      return Stop();
    }
    names_.levels[names_.count++] = {start, names_.text.size() - start};
  }
  void OpenMember(bool array) {
    if (stopped_) return;
    if (array) {
      if (!path_.array_tags_) return Stop();
      array_open_ = array_ = true;
    } else {
      if (names_.count == kLongestChain) return Stop();
      ++objects_;
    }
    ++pos_;  // past the "{" or "["
  }
  void OpenElement(bool) { Stop(); }
  bool MemberScalar(int first) {
    if (stopped_ || !ReadPlainScalar(first, kPlainText, value_)) Stop();
    return !stopped_;
  }
  bool ElementScalar(int first) {
    Span item;
    // A long array would not fit the room anyway; its items are not worth keeping.
    if (stopped_ || path_.items_.size() == kMostItems ||
        !ReadPlainScalar(first, kPlainItem, item)) {
      Stop();
      return false;
    }
    path_.items_.push_back(item);
    return true;
  }
  void ElementFailed() {}

  // Reads a scalar the compact text holds as it stands and finds what the scanner keeps of it: a
  // string's characters without the quotes and outer spaces, a literal or a number as it is.
  bool ReadPlainScalar(int first, CharClass string_class, Span& kept) {
    const std::size_t size = text_.size();
    std::size_t i = static_cast<std::size_t>(pos_ - 1);
    const auto at = [&](std::size_t k) { return k < size ? json::lexis::Code(text_[k]) : -1; };
    std::size_t start = i;
    if (first == u'"') {
      start = ++i;
      i += PlainRunOf(text_.data() + i, text_.data() + size, string_class);
      if (at(i) != u'"') {
        if (!RenderString(start, i, string_class, kept)) return false;
        pos_ = static_cast<std::int64_t>(i + 2);  // past the closing quote
        return true;
      }
      std::size_t end = i++;
      while (start < end && at(start) == u' ') ++start;
      while (end > start && at(end - 1) == u' ') --end;
      kept = {start, end - start};
    } else {
      if (first == u't' || first == u'f' || first == u'n') {
        const std::string_view word = first == u't' ? "true" : first == u'f' ? "false" : "null";
        if (size - i < word.size() ||
            !std::equal(word.begin(), word.end(), text_.begin() + i, [](char w, CharT c) {
              return json::lexis::Code(c) == static_cast<unsigned char>(w);
            })) {
          return false;
        }
        i += word.size();
      } else {
        while (json::lexis::IsNumberCharacter(at(i))) ++i;
        if (i >= size) return false;  // a number that runs into the end writes nothing
        if (!json::lexis::IsOwnDecimalText(text_.substr(start, i - start))) {
          path_.number_miss_ = true;
          return false;
        }
      }
      kept = {start, i - start};
    }
    pos_ = static_cast<std::int64_t>(i + 1);
    return true;
  }

  // Goes on with a string whose characters from the 0-based `start` to `i` are plain, up to
  // its closing quote (`i` then stands on it), writing its compact text into rendered_ as the
  // scanner keeps it. False when the string is not simple after all.
  bool RenderString(std::size_t start, std::size_t& i, CharClass string_class, Span& kept) {
    std::string& out = path_.rendered_;
    const std::size_t from = out.size();
    const std::size_t size = text_.size();
    AppendNarrow(out, text_.substr(start, i - start));
    for (;;) {
      if (i >= size) return false;
      const int c = json::lexis::Code(text_[i]);
      if (c == u'"') break;
      if (HasClass(text_[i], string_class)) {
        const std::size_t run = PlainRunOf(text_.data() + i, text_.data() + size, string_class);
        AppendNarrow(out, text_.substr(i, run));
        i += run;
        continue;
      }
      if (c == u'\\') {
        char16_t resolved = 0;
        if (!ResolveEscape(i, resolved) || !PutCompactUnit(out, resolved, string_class))
          return false;
        continue;
      }
      if constexpr (std::is_same_v<CharT, char8_t>) {
        if (c >= 0x80) {
          // Each 16-bit unit of the character is escaped on its own, as decoded text has it.
          const json::Utf16Character character = json::ReadUtf8Character(text_.data() + i);
          char escapes[12];
          json::WriteUnicodeEscape(character.units[0], escapes);
          json::WriteUnicodeEscape(character.units[1], escapes + 6);  // used only for a pair
          out.append(escapes, 6 * character.count);
          i += character.bytes;
          continue;
        }
      }
      if (!PutCompactUnit(out, json::lexis::Widen(text_[i]), string_class)) return false;
      ++i;
    }
    std::size_t begin = from;
    std::size_t end = out.size();
    while (begin < end && out[begin] == ' ') ++begin;
    while (end > begin && out[end - 1] == ' ') --end;
    kept = {begin, end - begin, true};
    return true;
  }

  // The escape whose backslash is at the 0-based `i`, when the reader resolves it the plain way:
  // a short escape or four hexadecimal digits. `i` then stands past it.
  bool ResolveEscape(std::size_t& i, char16_t& resolved) const {
    const std::size_t size = text_.size();
    if (i + 1 >= size) return false;
    // Fewer digits make the reader pass over what follows them.
    if (json::lexis::Code(text_[i + 1]) == u'u') {
      if (size - i < 6) return false;
      for (std::size_t k = i + 2; k < i + 6; ++k) {
        if (json::HexDigitValue(json::lexis::Code(text_[k])) < 0) return false;
      }
    }
    auto position = static_cast<std::int64_t>(i + 2);  // 1-based, on the letter
    const std::optional<char16_t> character = json::lexis::ResolveEscape(text_, position);
    if (!character) return false;
    resolved = *character;
    i = static_cast<std::size_t>(position - 1);
    return true;
  }

  SimpleMemberPath& path_;
  Names& names_;
  std::size_t objects_ = 0;  // open objects; each but the innermost has its one member
  bool array_open_ = false;
  bool array_ = false;
  bool stopped_ = false;
  bool opener_ascii_ = false;  // a character beyond ASCII may open it, but as more than a byte
  bool empty_ = false;
  Span value_;
};

template <class CharT>
SimpleMemberPath<CharT>::SimpleMemberPath(XmlEmitState& state, const XmlOptions& options)
    : state_(state), options_(options) {
  // Array items are framed by the array tag; only a plain ASCII one is written directly.
  array_tags_ = std::all_of(options.ArrayTag.begin(), options.ArrayTag.end(),
                            [](char16_t c) { return c >= 0x20 && c <= 0x7E; });
  if (array_tags_) AppendNarrow(array_tag_, TextView(options.ArrayTag));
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
  number_miss_ = false;
  if (Convert(text, position, out, trap)) {
    misses_ = 0;
    return true;
  }
  if (number_miss_) return false;
  misses_ = std::min(misses_ + 1, kLongestSkip);
  skip_ = misses_;
  return false;
}

template <class CharT>
bool SimpleMemberPath<CharT>::Convert(std::basic_string_view<CharT> text, std::int64_t& position,
                                      XmlTextStream& out, ErrorTrap& trap) {
  if (state_.InOpenArray || !MakeRoom(out, 1)) return false;
  ValueReader reader(*this);
  std::int64_t end = position;
  if (!reader.Read(text, end)) return false;
  // A value this long would have the compact reader report its position while reading it.
  if (end - position >= json::CompactJsonReader::kWatchStep) return false;
  if (reader.empty()) {
    // The scanner's one write of it is empty, and it leaves TagStack as it is.
    position = end;
    return true;
  }
  const Names& names = Reading();
  const bool array = reader.array();
  const Span value = reader.value();

  // The lines are counted first: only a value whose lines fit the room is taken.
  const auto depth = static_cast<std::size_t>(state_.Depth);
  const bool tabs = xml_lines::UsesTabs(options_);
  xml_lines::CountSink count;
  Lay(count, names, text, value, array, depth, tabs);
  // A long value is left to the general path, which keeps the window live inside it.
  if (count.count > kKeepLiveCharacters || !MakeRoom(out, count.count)) return false;

  position = end;
  // The start tags name the elements from this depth on; TagStack learns them when next read.
  reading_ ^= 1;  // the names just read become the written ones
  tag_depth_ = depth;
  tags_pending_ = true;
  trap.Step(kLabelConvertValue, [&] {
    xml_lines::ByteSink sink{room_.data() + filled_};
    Lay(sink, Written(), text, value, array, depth, tabs);
    filled_ = static_cast<std::size_t>(sink.p - room_.data());
  });
  return true;
}

template <class CharT>
template <class Sink>
void SimpleMemberPath<CharT>::Put(Sink& sink, std::basic_string_view<CharT> text, Span part) const {
  if (part.rendered) {
    sink.Put(std::string_view(rendered_).substr(part.start, part.length));
  } else {
    sink.PutAscii(text.substr(part.start, part.length));
  }
}

template <class CharT>
template <class Sink>
void SimpleMemberPath<CharT>::Lay(Sink& sink, const Names& names,
                                  std::basic_string_view<CharT> text, Span value, bool array,
                                  std::size_t depth, bool tabs) const {
  using namespace xml_lines;
  const std::size_t levels = names.count;
  for (std::size_t level = 0; level < levels; ++level) {
    Indent(sink, tabs, depth + level + 1);
    StartTag(sink, names[level]);
  }
  if (!array) {
    // The text, then an end tag for each brace closing the segment, innermost first.
    Put(sink, text, value);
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
    if (row < items_.size()) Put(sink, text, items_[row]);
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
template class SimpleMemberPath<char8_t>;

}  // namespace korvalen
