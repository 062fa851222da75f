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

namespace xpath_names {
// The element names, each stored with kCopyPadding bytes after it for CopyPadded.
inline constexpr char kMap[3 + kCopyPadding] = "map";
inline constexpr char kArray[5 + kCopyPadding] = "array";
inline constexpr char kString[6 + kCopyPadding] = "string";
inline constexpr char kNumber[6 + kCopyPadding] = "number";
inline constexpr char kBoolean[7 + kCopyPadding] = "boolean";
inline constexpr char kNull[4 + kCopyPadding] = "null";
}  // namespace xpath_names

class XpathWriter {
 public:
  XpathWriter(BufferedWriter& out, bool tabs);

  void StartObject();
  void StartArray();
  void EndObject() { CloseContainer(); }
  void EndArray() { CloseContainer(); }
  void Key(std::string_view body, unsigned bits);
  void String(std::string_view body, unsigned bits);
  void Number(std::string_view text);
  void True();
  void False();
  void Null();

 private:
  enum Kind : std::uint8_t { kMap, kArray };
  // Leaf copies its text with CopyPadded: these are padded as the reader's bodies are.
  static constexpr char kTrue[4 + kCopyPadding] = "true";
  static constexpr char kFalse[5 + kCopyPadding] = "false";
  static constexpr std::size_t kShortKeyBytes = 256;
  // Line start, "<" and the element, then room for `more` bytes at the returned position.
  [[gnu::always_inline]] inline char* TagHead(std::string_view element, std::size_t more);
  // Line start, "<" + element (padded, as xpath_names), the namespace on the outermost element, the
  // key of a map's member; then room for `more` (at most a few kB) bytes at the returned position.
  [[gnu::always_inline]] inline char* BeginStartTag(std::string_view element, std::size_t more);
  [[gnu::noinline]] char* BeginRareStartTag(std::string_view element, std::size_t more);
  [[gnu::always_inline]] inline void OpenContainer(Kind kind);
  void CloseContainer();
  // `text` is padded (CopyPadded). Inlined, so that the element's copies have a known size.
  [[gnu::always_inline]] inline void Leaf(std::string_view element, std::string_view text);
  // Writes a checked string body as the format wants it; true when it wrote a JSON escape.
  bool WriteText(std::string_view body, bool attribute);

  BufferedWriter& out_;
  StandardLayout layout_;
  std::vector<Kind> open_;
  bool outermost_ = true;
  // The pending member's key: as its whole attribute ` key="..."` in short_key_ when it is
  // copied as it is (empty for an array's item), else as its body in long_key_.
  std::string_view key_attribute_;
  bool long_key_pending_ = false;
  char short_key_[kShortKeyBytes + 7 + kCopyPadding] = {};
  std::string long_key_;
};

// The whole `xpath` document for one input.
StandardXmlResult WriteXpathXml(json::ByteSource& input, BufferedWriter& out,
                                const StandardXmlOptions& options,
                                const std::function<void(std::uint64_t)>& progress);

// True when the body holds a character the format writes as a JSON escape; `bits` are the
// reader's for the body.
bool NeedsJsonEscape(std::string_view body, unsigned bits);

}  // namespace korvalen
