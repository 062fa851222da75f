#include "convert/xml_segment_scanner.h"

#include <algorithm>
#include <type_traits>

#include "convert/unit_scan.h"
#include "convert/xml_lines.h"
#include "json/utf8_units.h"
#include "platform/encoding.h"
#include "platform/runtime_error.h"

namespace korvalen {
namespace {

// Built once: the segments are short, and every one of them is scanned with these.
const unit_scan::UnitSet kNameStrip(u"\"{}");
const unit_scan::UnitSet kTextStrip(u"\"{}]");
const unit_scan::UnitSet kBraceNameStrip(u"\"{[]");
const unit_scan::UnitSet& kMemberStrip = kNameStrip;
const unit_scan::UnitSet kColon(u":");
const unit_scan::UnitSet kCloseBrace(u"}");
const unit_scan::UnitSet kCensusMarks(u"{}]");
const unit_scan::UnitSet kComma(u",");

// The braces and brackets a segment holds, told in one pass: they are few in a segment.
struct Census {
  std::size_t open_braces = 0;
  std::size_t close_braces = 0;
  bool close_bracket = false;

  void Note(int c) {
    if (c == u'{') {
      ++open_braces;
    } else if (c == u'}') {
      ++close_braces;
    } else if (c == u']') {
      close_bracket = true;
    }
  }
};

template <class Unit>
Census TakeCensus(std::basic_string_view<Unit> s) {
  Census census;
  unit_scan::ForEach(s, kCensusMarks, [&](std::size_t at) { census.Note(s[at]); });
  return census;
}

// A name read from UTF-8 compact text as TagStack holds it; `ascii` when it is known to be.
void AssignTag(Text& tag, std::u16string_view name, bool) { tag.assign(name); }
void AssignTag(Text& tag, std::string_view utf8, bool ascii) {
  if (ascii || unit_scan::IsAscii(utf8)) {
    tag.resize(utf8.size());  // assigning narrow characters goes through a slow general path
    std::copy(utf8.begin(), utf8.end(), tag.begin());
    return;
  }
  tag = DecodedUtf8(utf8);
}

bool HasLoneSurrogate(TextView text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0xD800 || c >= 0xE000) continue;
    if (c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      ++i;
      continue;
    }
    return true;
  }
  return false;
}

// A line with such a half back as 16-bit text, character by character as the line took it.
Text UnitsOf(std::string_view line) {
  Text units;
  const auto* p = reinterpret_cast<const char8_t*>(line.data());
  const auto* const end = p + line.size();
  while (p < end) {
    const json::Utf16Character c = json::ReadUtf8Character(p);
    units.append(c.units, c.count);
    p += c.bytes;
  }
  return units;
}

}  // namespace

template <class Unit>
BasicSegmentScanner<Unit>::BasicSegmentScanner(XmlTextStream& out, XmlEmitState& state,
                                               const XmlOptions& options, ErrorTrap& trap)
    : out_(out), state_(state), options_(options), trap_(trap) {
  if constexpr (std::is_same_v<Unit, char>) {
    AppendEncodedUtf8(options.ArrayTag, array_tag_);
    array_tag_ascii_ = unit_scan::IsAscii(array_tag_);
  } else {
    array_tag_ = options.ArrayTag;
  }
}

template <class Unit>
void BasicSegmentScanner<Unit>::Emit(View json_text) {
  if constexpr (std::is_same_v<Unit, char>) {
    text_ascii_ = unit_scan::IsAscii(json_text);
  }
  // Every colon cuts, those inside keys and strings included; the colon itself is dropped.
  std::size_t start = 0;
  unit_scan::ForEach(json_text, kColon, [&](std::size_t colon) {
    ScanSegment(json_text.substr(start, colon - start));
    start = colon + 1;
  });
  ScanSegment(json_text.substr(start));
}

template <class Unit>
void BasicSegmentScanner<Unit>::ScanSegment(View s) {
  if constexpr (std::is_same_v<Unit, char>) {
    // Keys beyond ASCII are rare: most segments of a text that has one are ASCII still.
    segment_ascii_ = array_tag_ascii_ && (text_ascii_ || unit_scan::IsAscii(s));
  }
  line_.clear();
  if (!s.empty() && s.front() == u'{') {
    ObjectSegment(s);
  } else if (!s.empty() && s.front() == u'[') {
    ArraySegment(s);
  } else {
    OtherSegment(s);
  }
}

template <class Unit>
void BasicSegmentScanner<Unit>::ObjectSegment(View s) {
  // Without a comma the segment splits into at most one item.
  if (unit_scan::FindFirst(s, kComma) == s.size()) {
    name_.clear();
    AppendStripAndTrim(name_, s, kNameStrip);
    if (!name_.empty()) {
      Open(name_.view());
      return;
    }
    line_.clear();
    AppendStripAndTrim(line_, s, kTextStrip);
    Write(kLabelUnnamedWrite);
    // A lone "{" has no character before its last one: the test fails, and a failing test
    // counts as passed, so the element is closed all the same.
    const bool closes = trap_.Test(kLabelClosingBracesTest, [&] {
      if (s.size() < 2) Raise(kInvalidArgument);
      return s[s.size() - 1] == u'}' && s[s.size() - 2] == u'}';
    });
    if (closes) ClosePlain();
    return;
  }
  // A comma inside a key: the entry one above the innermost open element frames the members.
  SplitItems(s, items_buffer_, items_);
  AppendTagAtDepth(kLabelEnclosingTagRead, false);
  Write(kLabelEnclosingTagWrite);
  MemberLines();
  line_.clear();
  AppendTagAtDepth(kLabelReopenTagRead, false);
  Write(kLabelReopenTagWrite);
}

template <class Unit>
void BasicSegmentScanner<Unit>::ArraySegment(View s) {
  const Census census = TakeCensus(s);
  OpenPerBrace(s, census.open_braces);
  EndLine(kLabelArrayLineEnd);
  SplitItems(s, items_buffer_, items_);
  MemberLines();
  state_.InOpenArray = !census.close_bracket;
}

template <class Unit>
void BasicSegmentScanner<Unit>::OtherSegment(View s) {
  // One pass counts the braces and strips the element text, which is needed unless an open
  // array goes on. Stripping first and trimming blanks after leaves what trimming blanks and
  // stripped characters first would.
  Census census;
  text_.clear();
  std::size_t from = 0;
  unit_scan::ForEach(s, kTextStrip, [&](std::size_t at) {
    text_.append(s.data() + from, at - from);
    from = at + 1;
    census.Note(s[at]);
  });
  text_.append(s.data() + from, s.size() - from);
  OpenPerBrace(s, census.open_braces);
  if (state_.InOpenArray) {
    SplitItems(s, items_buffer_, items_);
    if (items_.size() >= 2) {
      EndLine(kLabelContinuedArrayLineEnd);
      MemberLines();
      state_.InOpenArray = !census.close_bracket;
    }
  }
  // Not an else: a continuation that closes the array is also written as element text.
  if (!state_.InOpenArray) {
    View text = text_.view();
    while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
    trap_.Step(kLabelElementTextWrite, [&] { Send(text, false); });
    for (std::size_t n = census.close_braces; n > 0; --n) ClosePlain();
  }
}

template <class Unit>
void BasicSegmentScanner<Unit>::OpenPerBrace(View s, std::size_t braces) {
  if (braces == 0) return;
  name_.clear();
  AppendStripAndTrim(name_, s, kBraceNameStrip);
  for (; braces > 0; --braces) Open(name_.view());
}

template <class Unit>
void BasicSegmentScanner<Unit>::Open(View name) {
  line_.clear();
  auto& tags = state_.TagStack;
  const auto depth = static_cast<std::size_t>(state_.Depth);
  tags.resize(depth + 1);
  AssignTag(tags[depth], name, segment_ascii_);
  xml_lines::Indent(line_, xml_lines::UsesTabs(options_), depth + 1);
  xml_lines::StartTag(line_, name);
  Write(kLabelOpenWrite);
  ++state_.Depth;
}

template <class Unit>
void BasicSegmentScanner<Unit>::CloseIndented() {
  line_.clear();
  if (state_.Depth > 0) --state_.Depth;
  AppendIndent(state_.Depth + 1);
  AppendTagAtDepth(kLabelIndentedCloseRead, true);
  WriteLine(kLabelIndentedCloseWrite);
}

template <class Unit>
void BasicSegmentScanner<Unit>::ClosePlain() {
  line_.clear();
  if (state_.Depth > 0) --state_.Depth;
  AppendTagAtDepth(kLabelPlainCloseRead, true);
  WriteLine(kLabelPlainCloseWrite);
}

template <class Unit>
void BasicSegmentScanner<Unit>::MemberLines() {
  for (View item : items_) MemberLine(item);
}

template <class Unit>
void BasicSegmentScanner<Unit>::MemberLine(View item) {
  line_.clear();
  const View tag = array_tag_;
  AppendIndent(state_.Depth + 1);
  xml_lines::StartTag(line_, tag);
  AppendStripAndTrim(line_, item, kMemberStrip);
  xml_lines::EndTag(line_, tag);
  WriteLine(kLabelMemberLineWrite);
  for (std::size_t n = unit_scan::Count(item, kCloseBrace); n > 0; --n) CloseIndented();
}

template <class Unit>
void BasicSegmentScanner<Unit>::AppendIndent(std::int64_t count) {
  xml_lines::Indent(line_, xml_lines::UsesTabs(options_), static_cast<std::size_t>(count));
}

template <class Unit>
void BasicSegmentScanner<Unit>::AppendTagAtDepth(int label, bool end) {
  trap_.Step(label, [&] {
    const auto& tags = state_.TagStack;
    if (state_.Depth < 0 || static_cast<std::size_t>(state_.Depth) >= tags.size()) {
      Raise(kSubscriptOutOfRange);
    }
    const TextView tag = tags[static_cast<std::size_t>(state_.Depth)];
    if (end) {
      xml_lines::EndTag(line_, tag);
    } else {
      xml_lines::StartTag(line_, tag);
    }
    if constexpr (std::is_same_v<Unit, char>) {
      if (line_.TookBeyondAscii()) {
        tags_ascii_ = false;
        wide_line_ = wide_line_ || HasLoneSurrogate(tag);
      }
    }
  });
}

template <class Unit>
void BasicSegmentScanner<Unit>::Write(int label) {
  trap_.Step(label, [&] { Send(line_.view(), false); });
}

template <class Unit>
void BasicSegmentScanner<Unit>::WriteLine(int label) {
  trap_.Step(label, [&] { Send(line_.view(), true); });
}

template <class Unit>
void BasicSegmentScanner<Unit>::EndLine(int label) {
  trap_.Step(label, [&] { Send(View(), true); });
}

template <class Unit>
void BasicSegmentScanner<Unit>::Send(View text, bool line) {
  if constexpr (std::is_same_v<Unit, char>) {
    if (!wide_line_) {
      const bool ascii = SentAscii();
      line ? out_.WriteLineUtf8(text, ascii) : out_.WriteUtf8(text, ascii);
      return;
    }
    wide_line_ = false;
    const Text units = UnitsOf(text);
    line ? out_.WriteLine(units) : out_.Write(units);
  } else {
    line ? out_.WriteLine(text) : out_.Write(text);
  }
}

template class BasicSegmentScanner<char16_t>;
template class BasicSegmentScanner<char>;

}  // namespace korvalen
