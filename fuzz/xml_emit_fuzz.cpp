// The XML emission on arbitrary texts, both as a chunk (reader, writer and scanner) and as a
// compact text handed straight to the scanner. Beyond not crashing: Depth never leaves
// 0..TagStack size, the same text on a fresh state gives the same lines and reports, and the
// direct path for simple members changes nothing; valid UTF-8 read as bytes converts like its
// decoded text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/xml_chunk.h"
#include "convert/xml_emit.h"
#include "fuzz/fuzz_check.h"
#include "platform/encoding.h"
#include "platform/windows1252.h"
#include "support/memory_text_stream.h"
#include "support/recording_reporter.h"

namespace {

using korvalen::ErrorTrap;
using korvalen::MemoryTextStream;
using korvalen::RecordingReporter;
using korvalen::Text;
using korvalen::XmlEmitState;
using korvalen::XmlOptions;

constexpr std::uint8_t kCodeUnits = 1;
constexpr std::uint8_t kSecondChunkOnSameState = 2;

void CheckState(const XmlEmitState& state) {
  FUZZ_CHECK(state.Depth >= 0);
  FUZZ_CHECK(static_cast<std::size_t>(state.Depth) <= state.TagStack.size());
}

struct Outcome {
  Text lines;
  std::size_t reports;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome Chunk(const XmlOptions& options, std::u16string_view text, bool twice,
              std::size_t direct_room = 0) {
  MemoryTextStream out;
  out.OfferDirectRoom(direct_room);
  RecordingReporter reporter;
  ErrorTrap trap(reporter, u"in Tindrel2021/08/31.Form1.PushButton7_Click ");
  XmlEmitState state;
  korvalen::ConvertTextChunk(out, state, options, text, trap);
  CheckState(state);
  if (twice) {
    // What a following file meets: the names and the open-array flag left by this one.
    korvalen::ConvertTextChunk(out, state, options, text, trap);
    CheckState(state);
  }
  return {out.text(), reporter.reports.size()};
}

// Valid UTF-8 bytes, read as they are.
Outcome Utf8Chunk(const XmlOptions& options, std::string_view bytes, std::size_t direct_room) {
  MemoryTextStream out;
  out.OfferDirectRoom(direct_room);
  RecordingReporter reporter;
  ErrorTrap trap(reporter, u"in Tindrel2021/08/31.Form1.PushButton7_Click ");
  XmlEmitState state;
  korvalen::ConvertTextChunk(
      out, state, options,
      std::u8string_view(reinterpret_cast<const char8_t*>(bytes.data()), bytes.size()), trap);
  CheckState(state);
  return {out.text(), reporter.reports.size()};
}

Outcome Compact(const XmlOptions& options, std::u16string_view text) {
  MemoryTextStream out;
  RecordingReporter reporter;
  ErrorTrap trap(reporter, u"in Tindrel2021/08/31.Form1.PushButton7_Click ");
  XmlEmitState state;
  korvalen::EmitJsonTextAsXml(out, state, options, text, trap);
  CheckState(state);
  return {out.text(), reporter.reports.size()};
}

Text WithoutTabs(Text text) {
  std::erase(text, u'\t');
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvalen::fuzz::ByteReader input(data, size);
  const std::uint8_t flags = input.Byte();
  XmlOptions plain;
  plain.RootTag = u"XML";
  plain.ArrayTag = korvalen::DecodeWindows1252(input.Bytes(8));
  XmlOptions tabbed = plain;
  plain.UseTabIndent = [] { return false; };
  tabbed.UseTabIndent = [] { return true; };
  const Text text = (flags & kCodeUnits) != 0 ? korvalen::fuzz::CodeUnitsOf(input.Rest())
                                              : korvalen::DecodeWindows1252(input.Rest());
  const bool twice = (flags & kSecondChunkOnSameState) != 0;

  const Outcome chunk = Chunk(plain, text, twice);
  FUZZ_CHECK(Chunk(plain, text, twice) == chunk);
  const Outcome tabbed_chunk = Chunk(tabbed, text, twice);
  // Simple members written straight into the stream's room give the scanner's very lines.
  FUZZ_CHECK(Chunk(plain, text, twice, 4096) == chunk);
  FUZZ_CHECK(Chunk(tabbed, text, twice, 4096) == tabbed_chunk);
  const Outcome compact = Compact(plain, text);
  FUZZ_CHECK(Compact(plain, text) == compact);
  const Outcome tabbed_compact = Compact(tabbed, text);
  if (!korvalen::FindInvalidUtf8(input.Rest())) {
    Text decoded(korvalen::Utf16LengthOfUtf8(input.Rest()), u'\0');
    decoded.resize(korvalen::DecodeUtf8Into(input.Rest(), decoded.data()));
    const Outcome expected = Chunk(tabbed, decoded, false);
    FUZZ_CHECK(Utf8Chunk(tabbed, input.Rest(), 0) == expected);
    FUZZ_CHECK(Utf8Chunk(tabbed, input.Rest(), 4096) == expected);
  }

  // The option adds leading TABs and nothing else. The writer escapes TABs in values and keys
  // never keep one, so in a chunk the only TABs can come from the array tag.
  FUZZ_CHECK(tabbed_chunk.reports == chunk.reports);
  FUZZ_CHECK(tabbed_compact.reports == compact.reports);
  if (plain.ArrayTag.find(u'\t') == Text::npos) {
    FUZZ_CHECK(chunk.lines.find(u'\t') == Text::npos);
    FUZZ_CHECK(WithoutTabs(tabbed_chunk.lines) == chunk.lines);
    if (text.find(u'\t') == Text::npos) {
      FUZZ_CHECK(WithoutTabs(tabbed_compact.lines) == compact.lines);
    }
  }
  return 0;
}
