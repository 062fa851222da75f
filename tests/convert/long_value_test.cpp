// One value of tens of megabytes must not freeze the window: reading and writing it hand
// control back at least every 65,536 characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/paced_text_stream.h"
#include "convert/xml_emit.h"
#include "platform/encoding.h"
#include "platform/error_trap.h"
#include "support/memory_text_stream.h"
#include "support/recording_reporter.h"

namespace korvalen {
namespace {

// Twenty megabytes; a tenth under the sanitizers, which slow every character down alike.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kValueBytes = 2'000'000;
#else
constexpr std::size_t kValueBytes = 20'000'000;
#endif

TEST(LongValueTest, ATwentyMegabyteStringKeepsTheRunLiveAndConvertsUnchanged) {
  // Plain runs, an escaped quote, a slash and a Windows-1252 letter, as real text has them.
  const std::string piece = "Lorem ipsum \\\"dolor\\\" sit/amet, caf\xE9 42";
  const std::string expected_piece = "Lorem ipsum \\dolor\\ sit\\/amet, caf\\u00E9 42";
  std::string json = "{\"s\":\"";
  std::string expected = "<s>";
  while (json.size() < kValueBytes) {
    json += piece;
    expected += expected_piece;
  }
  json += "\"}";
  expected += "</s>\r\n";

  MemoryTextStream out;
  XmlEmitState state;
  const XmlOptions options{u"XML", u"row", {}};
  RecordingReporter reporter;
  ErrorTrap trap(reporter, u"in test ");
  std::vector<std::int32_t> read_up_to;
  std::vector<std::size_t> written_up_to;
  ChunkWatch watch;
  watch.keep_live = [&] { written_up_to.push_back(out.text().size()); };
  ConvertTextChunk(
      out, state, options, std::string_view(json), trap,
      [&](std::int32_t position) {
        read_up_to.push_back(position);
        return 0;  // call again as soon as there is something new
      },
      json::CompactJsonReader::kTextLimit, &watch);

  EXPECT_TRUE(out.text() == Text(expected.begin(), expected.end()));
  EXPECT_TRUE(reporter.reports.empty());
  EXPECT_FALSE(watch.first_problem);

  // Reading: a call inside the value at least every 65,536 characters, a few more for an
  // escape that straddles the mark, and one after it.
  ASSERT_GE(read_up_to.size(), json.size() / 65536);
  std::int32_t previous = 1;
  for (const std::int32_t position : read_up_to) {
    EXPECT_LE(position - previous, 65536 + 6);
    previous = position;
  }
  EXPECT_EQ(read_up_to.back(), static_cast<std::int32_t>(json.size()) + 1);

  // Writing: the XML goes out in stretches of 65,536 characters with a call between each two.
  ASSERT_EQ(written_up_to.size(), (expected.size() - 1) / kKeepLiveCharacters);
  for (std::size_t i = 0; i < written_up_to.size(); ++i) {
    EXPECT_EQ(written_up_to[i], (i + 1) * kKeepLiveCharacters);
  }
}

TEST(LongValueTest, PacingSplitsOnlyWhatPassesAStretchOfOneValue) {
  MemoryTextStream out;
  std::vector<std::size_t> calls;
  PacedTextStream paced(
      out, [&] { calls.push_back(out.text().size()); }, 4);
  paced.Write(u"ab");
  paced.WriteLine(u"cdefghij");  // passes the stretch twice
  paced.Write(u"");
  paced.BeginValue();
  paced.Write(u"klmn");  // a new value starts a new stretch
  paced.Write(u"o");
  EXPECT_EQ(out.text(), u"abcdefghij\r\nklmno");
  EXPECT_EQ(calls, (std::vector<std::size_t>{4, 8, 16}));
}

// UTF-8 is paced by its 16-bit units: the same calls at the same places as its decoded text,
// a stretch that ends between the halves of a pair included.
TEST(LongValueTest, PacingUtf8CountsSixteenBitUnits) {
  struct Paced {
    MemoryTextStream out;
    std::vector<std::size_t> calls;
    PacedTextStream paced{out, [this] { calls.push_back(out.text().size()); }, 3};
  };
  const std::string pieces[] = {
      "ab\xF0\x9F\x98\x80"
      "c",
      "\xC3\xA9\xE6\x9D\xB1"
      "xyz",
      "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "", "q"};
  for (std::size_t first = 0; first < std::size(pieces); ++first) {
    Paced units;
    Paced bytes;
    for (std::size_t n = 0; n < std::size(pieces); ++n) {
      const std::string& piece = pieces[(first + n) % std::size(pieces)];
      Text text(Utf16LengthOfUtf8(piece), u'\0');
      text.resize(DecodeUtf8Into(piece, text.data()));
      if (n % 2 == 0) {
        units.paced.Write(text);
        bytes.paced.WriteUtf8(piece, false);
      } else {
        units.paced.WriteLine(text);
        bytes.paced.WriteLineUtf8(piece, false);
      }
    }
    EXPECT_TRUE(bytes.out.text() == units.out.text()) << "from piece " << first;
    EXPECT_EQ(bytes.calls, units.calls) << "from piece " << first;
    EXPECT_FALSE(units.calls.empty());
  }
}

}  // namespace
}  // namespace korvalen
