/*
 * Tests encoding detection and the UTF-8 and UTF-16 helpers. DetectEncoding decides by the byte
 * order mark first and then by whether the high bytes form valid UTF-8. On random texts that cross
 * block edges, ScanUtf8 must agree with ScanUtf8Scalar, which in turn must agree with
 * FindInvalidUtf8 and Utf16LengthOfUtf8. FindInvalidUtf8 must place the first bad byte by offset,
 * line and column. The in-place and UTF-16 decoders and the UTF-8 encoder are checked against
 * known outputs. Random texts come from seeded mt19937 generators, so every run sees the same
 * inputs.
 */
#include "platform/encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/utf8_scan.h"

namespace korvalen {
namespace {

TEST(DetectEncoding, FollowsTheByteOrderMarkAndTheValidityOfTheHighBytes) {
  struct Case {
    std::string bytes;
    EncodingChoice choice;
    TextEncoding encoding;
    std::size_t bom;
    const char* what;
  };
  using C = EncodingChoice;
  using E = TextEncoding;
  // Under kAuto, a mark decides the encoding and its length is reported. Without a mark, text is
  // taken as UTF-8 only when it has a high byte and every sequence is valid; otherwise it is
  // Windows-1252, and that includes empty and pure ASCII input. An explicit choice overrides
  // detection. A UTF-8 mark is still counted in bom_bytes under Windows-1252, but a UTF-16 mark is
  // not recognised when UTF-8 is asked for.
  const std::vector<Case> cases = {
      {"", C::kAuto, E::kWindows1252, 0, "empty"},
      {R"({"a":"\u00e9"})", C::kAuto, E::kWindows1252, 0, "pure ASCII is not said to be UTF-8"},
      {"\xEF\xBB\xBF{}", C::kAuto, E::kUtf8, 3, "UTF-8 byte order mark"},
      {"\xEF\xBB\xBF{\"\xE9\"}", C::kAuto, E::kUtf8, 3, "the mark wins over invalid bytes"},
      {"{\"Zo\xC3\xAB\"}", C::kAuto, E::kUtf8, 0, "valid UTF-8"},
      {"0123456789abcdefghij\xF0\x9F\x98\x80", C::kAuto, E::kUtf8, 0, "after a long ASCII run"},
      {"{\"caf\xE9\"}", C::kAuto, E::kWindows1252, 0, "Windows-1252"},
      {"\xC3\xAB and \xE9", C::kAuto, E::kWindows1252, 0, "one invalid byte among valid ones"},
      {"ab\xC3", C::kAuto, E::kWindows1252, 0, "a sequence cut by the end"},
      {"\xC0\xAF", C::kAuto, E::kWindows1252, 0, "overlong form"},
      {"\xED\xA0\x80", C::kAuto, E::kWindows1252, 0, "an encoded surrogate"},
      {std::string("\xFF\xFE{\0", 4), C::kAuto, E::kUtf16Le, 2, "UTF-16 LE mark"},
      {std::string("\xFE\xFF\0{", 4), C::kAuto, E::kUtf16Be, 2, "UTF-16 BE mark"},
      {"caf\xE9", C::kUtf8, E::kUtf8, 0, "UTF-8 asked for"},
      {"\xFF\xFE", C::kUtf8, E::kUtf8, 0, "UTF-8 asked for: no UTF-16 mark"},
      {"\xC3\xAB", C::kWindows1252, E::kWindows1252, 0, "Windows-1252 asked for"},
      {"\xEF\xBB\xBF{}", C::kWindows1252, E::kWindows1252, 3, "the mark is skipped anyway"},
  };
  for (const Case& c : cases) {
    const DetectedEncoding detected = DetectEncoding(c.bytes, c.choice);
    EXPECT_EQ(detected.encoding, c.encoding) << c.what;
    EXPECT_EQ(detected.bom_bytes, c.bom) << c.what;
  }
}

TEST(ScanUtf8, AnEmptyTextIsValidWithoutUnits) {
  // A default view with no data and a zero-length view over a literal must both scan as valid,
  // with no high byte and no units.
  for (const std::string_view empty : {std::string_view(), std::string_view("", 0)}) {
    const Utf8Scan scan = ScanUtf8(empty);
    EXPECT_TRUE(scan.valid);
    EXPECT_FALSE(scan.high);
    EXPECT_EQ(scan.units, 0u);
  }
}

TEST(ScanUtf8, AgreesWithTheScalarScanAndTheDecoderAcrossBlockEdges) {
  // The valid pieces first, the edges of each sequence length's ranges among them.
  const std::vector<std::string> pieces = {
      "a", "0123456789abcdef", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xC2\x80",
      "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF",
      // Not valid: stray, cut, surrogate, overlong, above U+10FFFF, no such lead.
      "\xFF", "\x80", "\xC3", "\xE2\x82", "\xED\xA0\x80", "\xC0\xAF", "\xC1\xBF", "\xE0\x9F\xBF",
      "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80"};
  // The first eleven pieces are the valid ones, so drawing below this bound always yields valid
  // text.
  constexpr std::size_t kValidPieces = 11;
  std::mt19937 random(11);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    // Some texts long enough for the block scan's per-lane counts to be summed on the way.
    const int length = static_cast<int>(round % 50 < 2 ? 3000 + random() % 3000 : random() % 24);
    for (int i = 0; i < length; ++i) {
      // Mostly valid text, so that the valid paths are met as often as the faults.
      const std::size_t limit = round % 2 == 0 ? kValidPieces : pieces.size();
      bytes += pieces[random() % limit];
    }
    const Utf8Scan scalar = ScanUtf8Scalar(bytes);
    const Utf8Scan blocks = ScanUtf8(bytes);
    ASSERT_EQ(blocks.valid, scalar.valid) << bytes;
    ASSERT_EQ(scalar.valid, !FindInvalidUtf8(bytes).has_value()) << bytes;
    // high and units are checked only for valid text.
    if (!scalar.valid) continue;
    EXPECT_EQ(blocks.high, scalar.high) << bytes;
    const bool high = std::any_of(bytes.begin(), bytes.end(),
                                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    EXPECT_EQ(scalar.high, high) << bytes;
    EXPECT_EQ(blocks.units, scalar.units) << bytes;
    // units is the number of UTF-16 code units the text decodes to.
    EXPECT_EQ(scalar.units, Utf16LengthOfUtf8(bytes)) << bytes;
  }
}

TEST(FindInvalidUtf8, GivesLineAndColumnOfTheFirstBadByte) {
  EXPECT_FALSE(FindInvalidUtf8("a\n\xC3\xA9\xF0\x9F\x98\x80z").has_value());
  struct Case {
    std::string bytes;
    std::uint64_t offset, line, column;
    unsigned char byte;
  };
  const std::vector<Case> cases = {
      {"\xFF", 0, 1, 1, 0xFF},
      {"{\"a\":1,\n \"b\xC3\xA9\xFF\":2}", 13, 2, 5, 0xFF},  // é is one column
      {"x\r\n\n\xE2\x82", 4, 3, 1, 0xE2},                    // cut by the end
      {"ok \xC0\xAF", 3, 1, 4, 0xC0},
  };
  for (const Case& c : cases) {
    const auto fault = FindInvalidUtf8(c.bytes);
    ASSERT_TRUE(fault.has_value()) << c.bytes;
    EXPECT_EQ(fault->offset, c.offset) << c.bytes;
    EXPECT_EQ(fault->line, c.line) << c.bytes;
    EXPECT_EQ(fault->column, c.column) << c.bytes;
    EXPECT_EQ(fault->byte, c.byte) << c.bytes;
  }
}

// The text reader decodes in place: the bytes at the end of a buffer of size + units bytes,
// the text written from its start.
Text DecodeInPlace(const std::string& bytes) {
  const std::size_t units = Utf16LengthOfUtf8(bytes);
  // Rounding up to whole char16_t units and adding one spare unit keeps the storage at least size
  // + units bytes.
  std::vector<char16_t> storage((bytes.size() + units + 1) / 2 + 1);
  char* const buffer = reinterpret_cast<char*>(storage.data());
  // This reduces to buffer + units, so the bytes fill offsets units to size + units and the
  // decoder writes from offset 0 over them; for "é" that is 2 bytes at offset 1, with one unit
  // written over bytes 0 and 1.
  char* const moved = buffer + bytes.size() + units - bytes.size();
  std::memcpy(moved, bytes.data(), bytes.size());
  const std::size_t count = DecodeUtf8Into(std::string_view(moved, bytes.size()), storage.data());
  EXPECT_EQ(count, units);
  return Text(storage.data(), count);
}

TEST(DecodeUtf8Into, DecodesInPlaceAsTheLossyDecoderDoes) {
  std::mt19937 random(7);
  const std::vector<std::string> pieces = {
      "a",    "{\"k\":", "\xC3\xA9",    "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
      "\xFF", "\xC3",    "\xED\xA0\x80"};
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) bytes += pieces[random() % pieces.size()];
    EXPECT_EQ(DecodeInPlace(bytes), TextFromUtf8Lossy(bytes)) << bytes;
  }
  // A hundred ASCII bytes decode to a hundred equal units.
  EXPECT_EQ(DecodeInPlace(std::string(100, 'x')), Text(100, u'x'));
}

TEST(DecodeUtf16Into, ReadsBothByteOrdersAndKeepsUnpairedSurrogates) {
  // Little-endian pairs give {, é, then 0xD83D and 0xD800, two high surrogates kept unpaired; the
  // lone final byte becomes U+FFFD, five units in all.
  const std::string le("{\0\xE9\0=\xD8\0\xD8x", 9);
  char16_t out[8];
  ASSERT_EQ(DecodeUtf16Into(le, false, out), 5u);
  EXPECT_EQ(Text(out, 5), Text(u"{\u00E9\xD83D\xD800\xFFFD")) << "a lone last byte";
  // Big-endian pairs give {, then 0xD83D and 0xDE00, which together are U+1F600.
  const std::string be("\0{\xD8=\xDE\0", 6);
  ASSERT_EQ(DecodeUtf16Into(be, true, out), 3u);
  EXPECT_EQ(Text(out, 3), u"{\U0001F600");
}

TEST(AppendEncodedUtf8, WritesUnpairedSurrogatesAsReplacementCharacters) {
  std::string out;
  AppendEncodedUtf8(u"\u00E9\U0001F600", out);
  // Each unpaired surrogate, high or low, becomes EF BF BD, the UTF-8 form of U+FFFD; each call
  // appends to out rather than replacing it.
  AppendEncodedUtf8(Text(u"a") + u'\xD800' + u"b" + u'\xDC00', out);
  AppendEncodedUtf8(u"in/\u00E9t\u00E9 \U0001F600.json", out);
  EXPECT_EQ(out,
            "\xC3\xA9\xF0\x9F\x98\x80"
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD"
            "in/\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80.json");
}

}  // namespace
}  // namespace korvalen
