// The scanner behind EmitJsonTextAsXml; one instance serves every value of a chunk, so its
// line and item buffers are allocated once. It scans 16-bit compact text, or the UTF-8 compact
// text the reader gives for UTF-8 input, whose lines go to the stream as bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/text_line.h"
#include "convert/xml_emit.h"

namespace korvalen {

template <class Unit>
class BasicSegmentScanner {
 public:
  using View = std::basic_string_view<Unit>;

  BasicSegmentScanner(XmlTextStream& out, XmlEmitState& state, const XmlOptions& options,
                      ErrorTrap& trap);

  void Emit(View json_text);

 private:
  void ScanSegment(View s);
  void ObjectSegment(View s);
  void ArraySegment(View s);
  void OtherSegment(View s);

  // Opens `braces` elements named after `s`, the count of its "{".
  void OpenPerBrace(View s, std::size_t braces);
  void Open(View name);
  void CloseIndented();
  void ClosePlain();
  void MemberLine(View item);
  void MemberLines();

  void AppendIndent(std::int64_t count);
  // Appends the start or end tag of TagStack[Depth] as one statement: a missing entry adds
  // nothing.
  void AppendTagAtDepth(int label, bool end);
  // Each write is its own statement; `Line` is what they hand to the stream.
  void Write(int label);
  void WriteLine(int label);
  void EndLine(int label);
  // Hands text to the stream, ending the line after it when `line`.
  void Send(View text, bool line);
  // Over UTF-8: whether what is sent is ASCII, told to the stream. The segment and the array
  // tag say it for every line but one that took a tag from TagStack beyond ASCII.
  bool SentAscii() {
    const bool ascii = segment_ascii_ && tags_ascii_;
    tags_ascii_ = true;
    return ascii;
  }

  XmlTextStream& out_;
  XmlEmitState& state_;
  const XmlOptions& options_;
  ErrorTrap& trap_;
  std::basic_string<Unit> array_tag_;  // the options' array tag in this text's units
  bool array_tag_ascii_ = true;
  bool text_ascii_ = true;
  bool segment_ascii_ = true;
  // A tag from TagStack with half a pair alone: the line goes to the stream as 16-bit text.
  bool wide_line_ = false;
  bool tags_ascii_ = true;
  BasicTextLine<Unit> line_;
  BasicTextLine<Unit> name_;
  BasicTextLine<Unit> text_;
  std::basic_string<Unit> items_buffer_;
  std::vector<View> items_;
};

extern template class BasicSegmentScanner<char16_t>;
extern template class BasicSegmentScanner<char>;

// Both kinds of compact text over one state: a chunk of UTF-8 hands a rare value over as 16-bit
// text.
class XmlSegmentScanner {
 public:
  XmlSegmentScanner(XmlTextStream& out, XmlEmitState& state, const XmlOptions& options,
                    ErrorTrap& trap)
      : units_(out, state, options, trap), bytes_(out, state, options, trap) {}

  void Emit(std::u16string_view json_text) { units_.Emit(json_text); }
  // `utf8_json_text` is valid UTF-8.
  void Emit(std::string_view utf8_json_text) { bytes_.Emit(utf8_json_text); }

 private:
  BasicSegmentScanner<char16_t> units_;
  BasicSegmentScanner<char> bytes_;
};

}  // namespace korvalen
