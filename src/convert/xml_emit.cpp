/*
 * Writes the document frame around the converted values: the XML declaration and the root start
 * tag before them, the root end tag after. Each write is its own labelled step of the error trap,
 * so a failing write is reported under its label. By default, UTF-8 text is decoded and written as
 * 16-bit text, whatever the ascii hint says. A value's compact JSON text goes to the segment
 * scanner.
 */
#include "convert/xml_emit.h"

#include "convert/xml_lines.h"
#include "convert/xml_segment_scanner.h"
#include "platform/encoding.h"

namespace korvalen {
namespace {

constexpr TextView kXmlDeclaration = u"<?xml version=\"1.0\"?>";

// The root element's tag on a line of its own, laid out as every other tag.
template <class Layout>
Text RootLine(Layout layout, TextView root_tag) {
  Text line;
  xml_lines::TextSink sink{line};
  // The layout function is passed in, so the root line comes from the same xml_lines code as every
  // other tag, with no indentation; for example, the root tag "root" gives "<root>".
  layout(sink, root_tag);
  return line;
}

}  // namespace

void XmlTextStream::WriteUtf8(std::string_view utf8, bool) { Write(DecodedUtf8(utf8)); }

void XmlTextStream::WriteLineUtf8(std::string_view utf8, bool) { WriteLine(DecodedUtf8(utf8)); }

void WriteXmlProlog(XmlTextStream& out, TextView root_tag, ErrorTrap& trap) {
  trap.Step(kLabelPrologDeclaration, [&] { out.WriteLine(kXmlDeclaration); });
  trap.Step(kLabelPrologRoot, [&] {
    out.WriteLine(RootLine(xml_lines::StartTag<xml_lines::TextSink, TextView>, root_tag));
  });
}

void WriteXmlEpilog(XmlTextStream& out, TextView root_tag, ErrorTrap& trap) {
  trap.Step(kLabelEpilogRoot, [&] {
    out.WriteLine(RootLine(xml_lines::EndTag<xml_lines::TextSink, TextView>, root_tag));
  });
}

void EmitJsonTextAsXml(XmlTextStream& out, XmlEmitState& state, const XmlOptions& options,
                       std::u16string_view json_text, ErrorTrap& trap) {
  XmlSegmentScanner(out, state, options, trap).Emit(json_text);
}

}  // namespace korvalen
