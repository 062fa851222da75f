#include "convert/xml_segment_scanner.h"

#include "convert/unit_scan.h"
#include "convert/xml_lines.h"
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

  void Note(char16_t c) {
    if (c == u'{') {
      ++open_braces;
    } else if (c == u'}') {
      ++close_braces;
    } else if (c == u']') {
      close_bracket = true;
    }
  }
};

Census TakeCensus(TextView s) {
  Census census;
  unit_scan::ForEach(s, kCensusMarks, [&](std::size_t at) { census.Note(s[at]); });
  return census;
}

}  // namespace

void XmlSegmentScanner::Emit(std::u16string_view json_text) {
  // Every colon cuts, those inside keys and strings included; the colon itself is dropped.
  std::size_t start = 0;
  unit_scan::ForEach(json_text, kColon, [&](std::size_t colon) {
    ScanSegment(json_text.substr(start, colon - start));
    start = colon + 1;
  });
  ScanSegment(json_text.substr(start));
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

void XmlSegmentScanner::ArraySegment(TextView s) {
  const Census census = TakeCensus(s);
  OpenPerBrace(s, census.open_braces);
  EndLine(kLabelArrayLineEnd);
  SplitItems(s, items_buffer_, items_);
  MemberLines();
  state_.InOpenArray = !census.close_bracket;
}

void XmlSegmentScanner::OtherSegment(TextView s) {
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
    TextView text = text_.view();
    while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
    trap_.Step(kLabelElementTextWrite, [&] { out_.Write(text); });
    for (std::size_t n = census.close_braces; n > 0; --n) ClosePlain();
  }
}

void XmlSegmentScanner::OpenPerBrace(TextView s, std::size_t braces) {
  if (braces == 0) return;
  name_.clear();
  AppendStripAndTrim(name_, s, kBraceNameStrip);
  for (; braces > 0; --braces) Open(name_.view());
}

void XmlSegmentScanner::Open(TextView name) {
  line_.clear();
  auto& tags = state_.TagStack;
  const auto depth = static_cast<std::size_t>(state_.Depth);
  tags.resize(depth + 1);
  tags[depth].assign(name);
  xml_lines::Indent(line_, xml_lines::UsesTabs(options_), depth + 1);
  xml_lines::StartTag(line_, name);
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
  const TextView tag = options_.ArrayTag;
  AppendIndent(state_.Depth + 1);
  xml_lines::StartTag(line_, tag);
  AppendStripAndTrim(line_, item, kMemberStrip);
  xml_lines::EndTag(line_, tag);
  WriteLine(kLabelMemberLineWrite);
  for (std::size_t n = unit_scan::Count(item, kCloseBrace); n > 0; --n) CloseIndented();
}

void XmlSegmentScanner::AppendIndent(std::int64_t count) {
  xml_lines::Indent(line_, xml_lines::UsesTabs(options_), static_cast<std::size_t>(count));
}

void XmlSegmentScanner::AppendTagAtDepth(int label, bool end) {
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
  });
}

void XmlSegmentScanner::Write(int label) {
  trap_.Step(label, [&] { out_.Write(line_.view()); });
}

void XmlSegmentScanner::WriteLine(int label) {
  trap_.Step(label, [&] { out_.WriteLine(line_.view()); });
}

void XmlSegmentScanner::EndLine(int label) {
  trap_.Step(label, [&] { out_.WriteLine(TextView()); });
}

}  // namespace korvalen
