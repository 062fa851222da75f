// XML emission: the compact JSON text of each value is cut at its colons, and the pieces'
// braces, brackets and commas become start tags, end tags and array member elements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "convert/xml_text_ops.h"
#include "json/compact_reader.h"
#include "platform/error_trap.h"
#include "platform/text.h"

namespace korvalen {

// The output text stream: Write appends to the current line, WriteLine appends and ends the
// line with CR LF. Both may throw RuntimeError (a file that could not be created fails every
// write).
class XmlTextStream {
 public:
  virtual ~XmlTextStream() = default;
  virtual void Write(TextView text) = 0;
  virtual void WriteLine(TextView text) = 0;
  // The same for text given as valid UTF-8, which a stream that writes UTF-8 takes as it stands;
  // by default it is decoded and written as 16-bit text. `ascii` tells that no byte is above
  // 0x7F, which spares a stream that counts characters a look at them.
  virtual void WriteUtf8(std::string_view utf8, bool ascii);
  virtual void WriteLineUtf8(std::string_view utf8, bool ascii);

  // Room for encoded (Windows-1252) bytes put straight into the stream; empty when such a write
  // could fail or fill the stream's block, so every failure still meets a statement's own write.
  virtual std::span<char> DirectRoom() { return {}; }
  // Takes the first `count` bytes of DirectRoom as written.
  virtual void CommitDirect(std::size_t count) { (void)count; }
};

struct XmlOptions {
  Text RootTag;
  Text ArrayTag;
  // Asked at each indentation, and so must not throw; empty means no TABs.
  std::function<bool()> UseTabIndent;
};

// What one value leaves the next: the open elements' names, the depth and the open-array flag.
// Whatever a text leaves carries over to the next text converted on the same state; the
// conversion run gives each file a fresh one.
struct XmlEmitState {
  std::vector<Text> TagStack;
  std::int64_t Depth = 0;
  bool InOpenArray = false;
};

// Labels of the emission's statements in the conversion run's error reports. Only statements
// that can fail carry one: writes to the stream, reads of TagStack, the JSON library's calls
// and the test of a segment's last two characters.
//   200 prolog: the declaration line        202 prolog: the root start tag
//   204 loop: read the next value           206 loop: write it as compact text and scan it
//   208 A1: write the unnamed text          210 A1: test for two closing braces
//   212 A2: read TagStack[Depth]            214 A2: write it
//   216 A2: read TagStack[Depth] again      218 A2: write it again
//   220 B: end the line                     222 C: end the line
//   224 C: write the element text           226 opening: write the start tag
//   228 indented close: read TagStack       230 indented close: write the end tag
//   232 plain close: read TagStack          234 plain close: write the end tag
//   236 member line: write it               238 epilog: the root end tag
inline constexpr int kLabelPrologDeclaration = 200;
inline constexpr int kLabelPrologRoot = 202;
inline constexpr int kLabelReadValue = 204;
inline constexpr int kLabelConvertValue = 206;
inline constexpr int kLabelUnnamedWrite = 208;
inline constexpr int kLabelClosingBracesTest = 210;
inline constexpr int kLabelEnclosingTagRead = 212;
inline constexpr int kLabelEnclosingTagWrite = 214;
inline constexpr int kLabelReopenTagRead = 216;
inline constexpr int kLabelReopenTagWrite = 218;
inline constexpr int kLabelArrayLineEnd = 220;
inline constexpr int kLabelContinuedArrayLineEnd = 222;
inline constexpr int kLabelElementTextWrite = 224;
inline constexpr int kLabelOpenWrite = 226;
inline constexpr int kLabelIndentedCloseRead = 228;
inline constexpr int kLabelIndentedCloseWrite = 230;
inline constexpr int kLabelPlainCloseRead = 232;
inline constexpr int kLabelPlainCloseWrite = 234;
inline constexpr int kLabelMemberLineWrite = 236;
inline constexpr int kLabelEpilogRoot = 238;

void WriteXmlProlog(XmlTextStream& out, TextView root_tag, ErrorTrap& trap);
void WriteXmlEpilog(XmlTextStream& out, TextView root_tag, ErrorTrap& trap);

// Runs after a value with the reader's position, so the caller can process pending events and
// move its progress bar; returns the position from which it wants to run again (0: after the
// next value), which spares a call per value to a caller that acts only now and then.
using AfterValue = std::function<std::int64_t(std::int64_t position)>;

// What the conversion of one text lends to and tells its caller besides the output.
struct ChunkWatch {
  // Runs in the middle of a value whose XML passes kKeepLiveCharacters characters, once per
  // such stretch, so a window can process its events inside one long value.
  std::function<void()> keep_live;
  // The first problem the lenient reader repaired in the text, if any.
  std::optional<json::ReadProblem> first_problem;
};
inline constexpr std::size_t kKeepLiveCharacters = 65536;

// The document loop over one chunk: every value the reader hands over is written as compact
// JSON and scanned; `after_value` may be empty, and is also run inside a long value as reading
// passes each further 65,536 characters. A value whose compact text passes `text_limit`
// characters is read as a tree instead.
void ConvertTextChunk(XmlTextStream& out, XmlEmitState& state, const XmlOptions& options,
                      std::u16string_view text, ErrorTrap& trap, const AfterValue& after_value = {},
                      std::size_t text_limit = json::CompactJsonReader::kTextLimit,
                      ChunkWatch* watch = nullptr);
// The same over Windows-1252 bytes, one byte a character, read without decoding them first.
void ConvertTextChunk(XmlTextStream& out, XmlEmitState& state, const XmlOptions& options,
                      std::string_view bytes, ErrorTrap& trap, const AfterValue& after_value = {},
                      std::size_t text_limit = json::CompactJsonReader::kTextLimit,
                      ChunkWatch* watch = nullptr);

// The segment scanner over the compact JSON text of one value.
void EmitJsonTextAsXml(XmlTextStream& out, XmlEmitState& state, const XmlOptions& options,
                       std::u16string_view json_text, ErrorTrap& trap);

}  // namespace korvalen
