#include "convert/standard_xml.h"

#include <algorithm>
#include <bit>

#include "convert/elements_writer.h"
#include "convert/input_bytes.h"
#include "convert/write_behind.h"
#include "convert/xpath_writer.h"
#include "json/strict_reader.h"

namespace korvalen {

std::optional<XmlFormat> XmlFormatNamed(std::u16string_view name) {
  for (const XmlFormat format : {XmlFormat::kClassic, XmlFormat::kElements, XmlFormat::kXpath}) {
    if (XmlFormatName(format) == name) return format;
  }
  return std::nullopt;
}

TextView XmlFormatName(XmlFormat format) {
  switch (format) {
    case XmlFormat::kElements:
      return u"elements";
    case XmlFormat::kXpath:
      return u"xpath";
    case XmlFormat::kClassic:
      break;
  }
  return u"classic";
}

std::size_t StandardReaderBlock(std::uint64_t input_size) {
  // Room for the whole of a small input and the end mark: it is read in one call.
  constexpr std::uint64_t kSmallest = 4096;
  if (input_size == 0 || input_size >= json::kStrictBlockBytes) return json::kStrictBlockBytes;
  return static_cast<std::size_t>(std::bit_ceil(std::max(input_size + 1, kSmallest)));
}

StandardReaderMemory::StandardReaderMemory(std::uint64_t input_size)
    : bytes_(StandardReaderBlock(input_size) + json::kStrictBlockPadding),
      block_(AllocateLargePageBlock(bytes_)) {}

std::size_t StandardWriterBlock(std::uint64_t input_size) {
  // An output is rarely more than twice its input; the writers need kMostRoom at the least.
  if (input_size == 0 || input_size >= BufferedWriter::kBlockBytes / 2) {
    return BufferedWriter::kBlockBytes;
  }
  return BufferedWriter::kMostRoom;
}

StandardXmlResult WriteStandardXml(json::ByteSource& input, ByteSink& output,
                                   const StandardXmlOptions& options,
                                   const std::function<void(std::uint64_t)>& progress) {
  BufferedWriter out(output, StandardWriterBlock(options.input_size));
  StandardXmlResult result = options.format == XmlFormat::kXpath
                                 ? WriteXpathXml(input, out, options, progress)
                                 : WriteElementsXml(input, out, options, progress);
  // What an invalid input left is of no use to anyone: it is never written out.
  if (!result.error) out.Flush();
  return result;
}

StandardXmlResult ConvertToStandardXml(InputFile& input, OutputFile& output,
                                       const StandardXmlOptions& options, InputCode code,
                                       const std::function<void(std::uint64_t)>& progress) {
  InputBytes bytes(input, code);
  WriteBehindSink sink(output);
  StandardXmlResult result = WriteStandardXml(bytes, sink, options, progress);
  sink.Finish();
  result.byte_order_mark = bytes.byte_order_mark();
  return result;
}

}  // namespace korvalen
