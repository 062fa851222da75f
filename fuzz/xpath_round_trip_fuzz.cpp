// The xpath format's promise as a property: for every input nlohmann-json accepts, the output
// is well-formed XML that reads back (by the W3C rules of fn:xml-to-json) to a value equal to
// the input; the elements output of the same input is well-formed too.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "convert/standard_xml.h"
#include "fuzz/fuzz_check.h"
#include "support/xml_judge.h"

namespace {

std::string Convert(std::string_view json, korvalen::XmlFormat format, bool tabs, bool& valid) {
  korvalen::json::StringByteSource source(json);
  korvalen::StringSink sink;
  korvalen::StandardXmlOptions options;
  options.format = format;
  options.tabs = tabs;
  const korvalen::StandardXmlResult result = korvalen::WriteStandardXml(source, sink, options);
  valid = !result.error;
  return sink.bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool tabs = (data[0] & 1) != 0;
  const std::string_view json(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (json.substr(0, 3) == "\xEF\xBB\xBF" || json.find('\0') != std::string_view::npos) return 0;
  const nlohmann::json expected = nlohmann::json::parse(json, nullptr, false);
  if (expected.is_discarded()) return 0;

  bool valid = false;
  const std::string xpath = Convert(json, korvalen::XmlFormat::kXpath, tabs, valid);
  FUZZ_CHECK(valid);
  korvalen::judge::XpathDecoder decoder;
  const auto decoded = decoder.Decode(xpath);
  if (!decoded) std::fprintf(stderr, "%s\n%s\n", decoder.why.c_str(), xpath.c_str());
  FUZZ_CHECK(decoded.has_value());
  FUZZ_CHECK(*decoded == expected);

  const std::string elements = Convert(json, korvalen::XmlFormat::kElements, tabs, valid);
  FUZZ_CHECK(valid);
  FUZZ_CHECK(korvalen::judge::IsWellFormedXml(elements));
  return 0;
}
