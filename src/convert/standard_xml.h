// The standard XML formats beside the classic one: `elements` (XML that reads like the JSON)
// and `xpath` (the W3C XML representation of JSON that fn:json-to-xml gives with escape set
// to true). Both read the input with the strict reader in one pass, with bounded memory.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "convert/byte_sink.h"
#include "json/byte_source.h"
#include "json/strict_error.h"
#include "platform/file_system.h"
#include "platform/memory_advice.h"
#include "platform/text.h"

namespace korvalen {

enum class XmlFormat { kClassic, kElements, kXpath };

// "classic", "elements", "xpath": the command line's and the stored setting's values.
std::optional<XmlFormat> XmlFormatNamed(std::u16string_view name);
TextView XmlFormatName(XmlFormat format);

// Which of the output options a format uses.
inline bool UsesTags(XmlFormat format) { return format != XmlFormat::kXpath; }
inline bool UsesTabs(XmlFormat) { return true; }

// How the input's bytes reach the reader as UTF-8. A UTF-8 byte order mark is skipped in the
// one-byte codes; the UTF-16 codes expect and skip their own mark.
// kAnsi: the system's ANSI code page, where it is not Windows-1252.
// kUtf16MarkElseUtf8: UTF-16 when the input starts with a UTF-16 byte order mark, else UTF-8.
enum class InputCode { kUtf8, kWindows1252, kAnsi, kUtf16Le, kUtf16Be, kUtf16MarkElseUtf8 };

struct StandardXmlOptions {
  XmlFormat format = XmlFormat::kElements;  // kElements or kXpath
  std::string root_tag = "XML";             // UTF-8; elements only, a valid NCName
  std::string array_tag = "row";
  bool tabs = true;
  // The input's size when known (0: not known). A small input gets small buffers, so a batch of
  // small files neither grows nor trims the heap for each of them.
  std::uint64_t input_size = 0;
};

// The reader's first block and the writer's block for an input of `input_size` bytes.
std::size_t StandardReaderBlock(std::uint64_t input_size);
std::size_t StandardWriterBlock(std::uint64_t input_size);

// The memory of the reader's first block, its padding included, for an input of `input_size`.
class StandardReaderMemory {
 public:
  explicit StandardReaderMemory(std::uint64_t input_size);
  std::span<char> span() const { return {block_.get(), bytes_}; }

 private:
  std::size_t bytes_;
  LargePageBlock block_;
};

struct StandardXmlResult {
  std::optional<json::StrictError> error;  // the input is not JSON: nothing may be published
  std::uint64_t replaced = 0;    // characters XML does not allow, written as U+FFFD (elements)
  bool byte_order_mark = false;  // the input began with a UTF-8 byte order mark
};

// Converts UTF-8 JSON bytes (no byte order mark) to XML in `output`. `progress`, when set,
// hears the number of input bytes read after each block.
StandardXmlResult WriteStandardXml(json::ByteSource& input, ByteSink& output,
                                   const StandardXmlOptions& options,
                                   const std::function<void(std::uint64_t)>& progress = {});

// Converts one input file's bytes to one output file, left for the caller to commit: only an
// output of valid JSON (result.error empty) may be, and only when the input stayed the same.
StandardXmlResult ConvertToStandardXml(InputFile& input, OutputFile& output,
                                       const StandardXmlOptions& options, InputCode code,
                                       const std::function<void(std::uint64_t)>& progress = {});

}  // namespace korvalen
