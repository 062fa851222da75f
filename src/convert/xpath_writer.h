// The `xpath` format: the XML representation of JSON of XPath 3.1 (map, array, string,
// number, boolean, null in the namespace http://www.w3.org/2005/xpath-functions), as
// fn:json-to-xml writes it with escape set to true, so fn:xml-to-json reads it back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/byte_sink.h"
#include "convert/standard_layout.h"
#include "convert/standard_xml.h"
#include "json/byte_source.h"

namespace korvalen {

class XpathWriter {
 public:
  XpathWriter(BufferedWriter& out, bool tabs);

  void StartObject() { OpenContainer(kMap); }
  void StartArray() { OpenContainer(kArray); }
  void EndObject() { CloseContainer(); }
  void EndArray() { CloseContainer(); }
  void Key(std::string_view body, unsigned bits) {
    key_.assign(body);
    key_bits_ = bits;
  }
  void String(std::string_view body, unsigned bits);
  void Number(std::string_view text) { Leaf("number", text); }
  void True() { Leaf("boolean", "true"); }
  void False() { Leaf("boolean", "false"); }
  void Null();

 private:
  enum Kind : std::uint8_t { kMap, kArray };
  // Line start, "<" + element, the namespace on the outermost element, the key of a map's
  // member; then room for `more` (at most a few kB) bytes at the returned position.
  char* BeginStartTag(std::string_view element, std::size_t more);
  void OpenContainer(Kind kind);
  void CloseContainer();
  void Leaf(std::string_view element, std::string_view text);
  // Writes a checked string body as the format wants it; true when it wrote a JSON escape.
  bool WriteText(std::string_view body, bool attribute);

  BufferedWriter& out_;
  StandardLayout layout_;
  std::vector<Kind> open_;
  bool outermost_ = true;
  std::string key_;        // the body of the pending member's key
  unsigned key_bits_ = 0;  // what the reader saw in it
};

// The whole `xpath` document for one input.
StandardXmlResult WriteXpathXml(json::ByteSource& input, BufferedWriter& out,
                                const StandardXmlOptions& options,
                                const std::function<void(std::uint64_t)>& progress);

// True when the body holds a character the format writes as a JSON escape.
bool NeedsJsonEscape(std::string_view body);

}  // namespace korvalen
