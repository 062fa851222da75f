#include "convert/xml_emit.h"

#include "convert/xml_segment_scanner.h"

namespace korvalen {
namespace {

constexpr TextView kXmlDeclaration = u"<?xml version=\"1.0\"?>";

Text Tag(TextView opening, TextView name) {
  Text tag(opening);
  tag += name;
  tag += u'>';
  return tag;
}

}  // namespace

void WriteXmlProlog(XmlTextStream& out, TextView root_tag, ErrorTrap& trap) {
  trap.Step(kLabelPrologDeclaration, [&] { out.WriteLine(kXmlDeclaration); });
  trap.Step(kLabelPrologRoot, [&] { out.WriteLine(Tag(u"<", root_tag)); });
}

void WriteXmlEpilog(XmlTextStream& out, TextView root_tag, ErrorTrap& trap) {
  trap.Step(kLabelEpilogRoot, [&] { out.WriteLine(Tag(u"</", root_tag)); });
}

void EmitJsonTextAsXml(XmlTextStream& out, XmlEmitState& state, const XmlOptions& options,
                       std::u16string_view json_text, ErrorTrap& trap) {
  XmlSegmentScanner(out, state, options, trap).Emit(json_text);
}

}  // namespace korvalen
