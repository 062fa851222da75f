// The scanner behind EmitJsonTextAsXml; one instance serves every value of a chunk, so its
// line and item buffers are allocated once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "convert/text_line.h"
#include "convert/xml_emit.h"

namespace korvalen {

class XmlSegmentScanner {
 public:
  XmlSegmentScanner(XmlTextStream& out, XmlEmitState& state, const XmlOptions& options,
                    ErrorTrap& trap)
      : out_(out), state_(state), options_(options), trap_(trap) {}

  void Emit(std::u16string_view json_text);

 private:
  void ScanSegment(TextView s);
  void ObjectSegment(TextView s);
  void ArraySegment(TextView s);
  void OtherSegment(TextView s);

  // Opens `braces` elements named after `s`, the count of its "{".
  void OpenPerBrace(TextView s, std::size_t braces);
  void Open(TextView name);
  void CloseIndented();
  void ClosePlain();
  void MemberLine(TextView item);
  void MemberLines();

  void AppendIndent(std::int64_t count);
  // Appends the start or end tag of TagStack[Depth] as one statement: a missing entry adds
  // nothing.
  void AppendTagAtDepth(int label, bool end);
  // Each write is its own statement; `Line` is what they hand to the stream.
  void Write(int label);
  void WriteLine(int label);
  void EndLine(int label);

  XmlTextStream& out_;
  XmlEmitState& state_;
  const XmlOptions& options_;
  ErrorTrap& trap_;
  TextLine line_;
  TextLine name_;
  TextLine text_;
  Text items_buffer_;
  std::vector<TextView> items_;
};

}  // namespace korvalen
