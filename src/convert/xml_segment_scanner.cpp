#include "convert/xml_segment_scanner.h"

#include <algorithm>

#include "convert/xml_lines.h"
#include "platform/runtime_error.h"

namespace korvalen {
namespace {

constexpr TextView kNameStrip = u"\"{}";
constexpr TextView kTextStrip = u"\"{}]";
constexpr TextView kBraceNameStrip = u"\"{[]";
constexpr TextView kMemberStrip = u"\"{}";

std::size_t CountOf(TextView s, char16_t c) {
  return static_cast<std::size_t>(std::count(s.begin(), s.end(), c));
}

}  // namespace

void XmlSegmentScanner::Emit(std::u16string_view json_text) {
  // Every colon cuts, those inside keys and strings included; the colon itself is dropped.
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = json_text.find(u':', start);
    if (colon == std::u16string_view::npos) {
      ScanSegment(json_text.substr(start));
      return;
    }
    ScanSegment(json_text.substr(start, colon - start));
    start = colon + 1;
  }
}

void XmlSegmentScanner::ScanSegment(TextView s) {
  line_.clear();
  if (!s.empty() && s.front() == u'{') {
    ObjectSegment(s);
  } else if (!s.empty() && s.front() == u'[') {
    ArraySegment(s);
  } else {
    OtherSegment(s);
  }
}

void XmlSegmentScanner::ObjectSegment(TextView s) {
  SplitItems(s, items_buffer_, items_);
  if (items_.size() <= 1) {
    name_.clear();
    AppendStripAndTrim(name_, s, kNameStrip);
    if (!name_.empty()) {
      Open(name_);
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
  AppendTagAtDepth(kLabelEnclosingTagRead, false);
  Write(kLabelEnclosingTagWrite);
  MemberLines();
  line_.clear();
  AppendTagAtDepth(kLabelReopenTagRead, false);
  Write(kLabelReopenTagWrite);
}

void XmlSegmentScanner::ArraySegment(TextView s) {
  OpenPerBrace(s);
  EndLine(kLabelArrayLineEnd);
  SplitItems(s, items_buffer_, items_);
  MemberLines();
  state_.InOpenArray = s.find(u']') == TextView::npos;
}

void XmlSegmentScanner::OtherSegment(TextView s) {
  OpenPerBrace(s);
  if (state_.InOpenArray) {
    SplitItems(s, items_buffer_, items_);
    if (items_.size() >= 2) {
      EndLine(kLabelContinuedArrayLineEnd);
      MemberLines();
      state_.InOpenArray = s.find(u']') == TextView::npos;
    }
  }
  // Not an else: a continuation that closes the array is also written as element text.
  if (!state_.InOpenArray) {
    line_.clear();
    AppendStripAndTrim(line_, s, kTextStrip);
    Write(kLabelElementTextWrite);
    for (std::size_t n = CountOf(s, u'}'); n > 0; --n) ClosePlain();
  }
}

void XmlSegmentScanner::OpenPerBrace(TextView s) {
  std::size_t braces = CountOf(s, u'{');
  if (braces == 0) return;
  name_.clear();
  AppendStripAndTrim(name_, s, kBraceNameStrip);
  for (; braces > 0; --braces) Open(name_);
}

void XmlSegmentScanner::Open(TextView name) {
  line_.clear();
  auto& tags = state_.TagStack;
  const auto depth = static_cast<std::size_t>(state_.Depth);
  tags.resize(depth + 1);
  tags[depth].assign(name);
  xml_lines::TextSink sink{line_};
  xml_lines::Indent(sink, xml_lines::UsesTabs(options_), depth + 1);
  xml_lines::StartTag(sink, name);
  Write(kLabelOpenWrite);
  ++state_.Depth;
}

void XmlSegmentScanner::CloseIndented() {
  line_.clear();
  if (state_.Depth > 0) --state_.Depth;
  AppendIndent(state_.Depth + 1);
  AppendTagAtDepth(kLabelIndentedCloseRead, true);
  WriteLine(kLabelIndentedCloseWrite);
}

void XmlSegmentScanner::ClosePlain() {
  line_.clear();
  if (state_.Depth > 0) --state_.Depth;
  AppendTagAtDepth(kLabelPlainCloseRead, true);
  WriteLine(kLabelPlainCloseWrite);
}

void XmlSegmentScanner::MemberLines() {
  for (TextView item : items_) MemberLine(item);
}

void XmlSegmentScanner::MemberLine(TextView item) {
  line_.clear();
  xml_lines::TextSink sink{line_};
  AppendIndent(state_.Depth + 1);
  xml_lines::StartTag(sink, TextView(options_.ArrayTag));
  AppendStripAndTrim(line_, item, kMemberStrip);
  xml_lines::EndTag(sink, TextView(options_.ArrayTag));
  WriteLine(kLabelMemberLineWrite);
  for (std::size_t n = CountOf(item, u'}'); n > 0; --n) CloseIndented();
}

void XmlSegmentScanner::AppendIndent(std::int64_t count) {
  xml_lines::TextSink sink{line_};
  xml_lines::Indent(sink, xml_lines::UsesTabs(options_), static_cast<std::size_t>(count));
}

void XmlSegmentScanner::AppendTagAtDepth(int label, bool end) {
  trap_.Step(label, [&] {
    const auto& tags = state_.TagStack;
    if (state_.Depth < 0 || static_cast<std::size_t>(state_.Depth) >= tags.size()) {
      Raise(kSubscriptOutOfRange);
    }
    const TextView tag = tags[static_cast<std::size_t>(state_.Depth)];
    xml_lines::TextSink sink{line_};
    if (end) {
      xml_lines::EndTag(sink, tag);
    } else {
      xml_lines::StartTag(sink, tag);
    }
  });
}

void XmlSegmentScanner::Write(int label) {
  trap_.Step(label, [&] { out_.Write(line_); });
}

void XmlSegmentScanner::WriteLine(int label) {
  trap_.Step(label, [&] { out_.WriteLine(line_); });
}

void XmlSegmentScanner::EndLine(int label) {
  trap_.Step(label, [&] { out_.WriteLine(TextView()); });
}

}  // namespace korvalen
