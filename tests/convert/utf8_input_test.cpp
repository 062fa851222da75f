// Valid UTF-8 is read as bytes, yet everything the run gives must be what the same text decoded
// to 16-bit text gives: the XML, the reports, every position handed to the caller (progress
// and problems count 16-bit units) and what is left for the next value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "convert/decoded_stretch.h"
#include "convert/text_input.h"
#include "convert/xml_chunk.h"
#include "convert/xml_emit.h"
#include "json/utf8_units.h"
#include "platform/encoding.h"
#include "support/memory_text_stream.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

namespace korvalen {
namespace {

std::u8string_view AsUtf8(const std::string& bytes) {
  return {reinterpret_cast<const char8_t*>(bytes.data()), bytes.size()};
}

Text Decoded(const std::string& bytes) {
  Text text(Utf16LengthOfUtf8(bytes), u'\0');
  text.resize(DecodeUtf8Into(bytes, text.data()));
  return text;
}

struct Outcome {
  Text xml;
  std::vector<Text> reports;
  std::vector<std::int64_t> positions;  // handed to the after-value call
  std::vector<std::size_t> kept_live;   // XML written at each keep-live call
  std::vector<Text> tags;
  std::int64_t depth = 0;
  std::optional<Text> problem;
  std::int64_t problem_at = 0;
  bool operator==(const Outcome&) const = default;
};

// `cuts`: the after-value call asks to run again only past the next multiple of 65,536
// characters, as the conversion run's progress does; else after every value.
template <class TextT>
Outcome Convert(TextT text, std::size_t text_limit, bool tabs, std::size_t direct_room, bool cuts) {
  Outcome outcome;
  MemoryTextStream out;
  out.OfferDirectRoom(direct_room);
  XmlEmitState state;
  const XmlOptions options{u"XML", u"row", [tabs] { return tabs; }};
  RecordingReporter reporter;
  ErrorTrap trap(reporter, u"in test ");
  ChunkWatch watch;
  watch.keep_live = [&] { outcome.kept_live.push_back(out.text().size()); };
  ConvertTextChunk(
      out, state, options, text, trap,
      [&](std::int64_t position) -> std::int64_t {
        outcome.positions.push_back(position);
        return cuts ? (std::max<std::int64_t>(position - 1, 0) / 65536 + 1) * 65536 + 1 : 0;
      },
      text_limit, &watch);
  outcome.xml = out.text();
  outcome.reports = reporter.reports;
  outcome.tags = state.TagStack;
  outcome.depth = state.Depth;
  if (watch.first_problem) {
    outcome.problem = watch.first_problem->what;
    outcome.problem_at = watch.first_problem->position;
  }
  return outcome;
}

// Converts the bytes and their decoded text alike and expects the same outcome.
void ExpectSameAsDecoded(const std::string& bytes, std::size_t text_limit, const std::string& what,
                         bool tabs = true, std::size_t direct_room = 1 << 16, bool cuts = false) {
  const Text text = Decoded(bytes);
  const Outcome expected = Convert(TextView(text), text_limit, tabs, direct_room, cuts);
  const Outcome got = Convert(AsUtf8(bytes), text_limit, tabs, direct_room, cuts);
  EXPECT_TRUE(got.xml == expected.xml) << what;
  EXPECT_EQ(got.reports, expected.reports) << what;
  EXPECT_EQ(got.positions, expected.positions) << what;
  EXPECT_EQ(got.kept_live, expected.kept_live) << what;
  EXPECT_EQ(got.tags, expected.tags) << what;
  EXPECT_EQ(got.depth, expected.depth) << what;
  EXPECT_EQ(got.problem, expected.problem) << what;
  EXPECT_EQ(got.problem_at, expected.problem_at) << what;
}

constexpr std::size_t kNoLimit = json::CompactJsonReader::kTextLimit;

TEST(Utf8InputTest, ConvertsLikeItsDecodedText) {
  // Each case puts characters of two, three and four bytes where the reader counts or stops.
  const struct {
    const char* what;
    std::string json;
  } cases[] = {
      {"keys, strings, arrays", R"({"naïve":"東京 😀 façade","日本":["λ","😀😀",1.5,true]})"},
      {"direct path around non-ASCII", R"({"id":7} {"ключ":"x"} {"a":{"b":"é"}} {"t":["ü"]})"},
      {"problems after non-ASCII", "{\"é\":1,\"é\":2}\n{\"😀😀\":\"x\" \"y\":}\n[1,😀,2] {\"k\": 東}"},
      {"comments with non-ASCII", "/* 😀 é */ {\"a\" /* 東 */ : // λ\n \"b\"}"},
      {"escapes next to non-ASCII", R"({"a":"\u00e9\u12😀\u1😀x\u😀\n\/é"})"},
      {"an escape ending inside a pair", R"({"a":"\u123😀 after"} {"b":1})"},
      {"an object opened on a four-byte character", "😀\"a\":1} {\"b\":2}"},
      {"an object opened on a short character", "é\"a\":1} {\"b\":2}"},
      {"one character left", "{\"a\":1} é"},
      {"one four-byte character left", "{\"a\":1} 😀"},
      {"an escape past the end", "{\"a\":\"\\u1é"},
      {"unclosed after non-ASCII", "{\"a\":[\"é\", {\"😀\":"},
      {"single quotes and odd keys", "{'é😀': 'x', \"a:b\" : 1, \"😀\"x\":2}"},
      {"numbers and literals after non-ASCII", "[\"é\", 1e400, -0, 00, tru, nul, 😀]"},
      // A value only 16-bit text reads right is read from a decoded stretch; the bytes after it
      // go on as bytes, the direct path included.
      {"split values in a row", "😀\"a\":1} 😀\"b\":[\"é\"]} 😀'c':{\"d\":2}} {\"id\":3}"},
      {"escapes splitting pairs, then more values",
       R"({"a":"\u123😀x"} {"b":"\u12😀","c":"\u1😀😀"} {"id":4} {"e":"é"})"},
      {"a split value with problems between clean ones",
       "{\"id\":1} 😀\"a\":tru, \"a\":2} {\"id\":5} 😀\"b\":[1,:]} {\"k\": 東}"},
      {"a split value at the text's end", "{\"id\":1} 😀\"a\":\"x"},
      {"a large value with a problem, then clean ones",
       "{\"big\":\"0123456789abcdef\", \"t\": nul} {\"a\":1} {\"b\":\"é😀\"} {\"c\":tru}"},
  };
  for (const auto& c : cases) {
    ExpectSameAsDecoded(c.json, kNoLimit, c.what);
    ExpectSameAsDecoded(c.json, kNoLimit, std::string(c.what) + " (no direct room)", false, 0);
    // A small limit sends values to the tree path, which reads 16-bit text.
    ExpectSameAsDecoded(c.json, 12, std::string(c.what) + " (tree path)");
  }
}

TEST(Utf8InputTest, ValuesReadFromADecodedStretchAnyLength) {
  // A value opened on a four-byte character is read from 16-bit text, from a stretch that must
  // grow when the value is longer, wherever the value's end falls against the stretch's end.
  for (const std::string piece : {"x", "é", "😀"}) {
    for (std::size_t count : {0, 2000, 4070, 4080, 4090, 4100, 9000}) {
      std::string value;
      for (std::size_t i = 0; value.size() < count; ++i) value += piece;
      const std::string json = "😀\"a\":\"" + value + "\"} {\"id\":7} 😀\"b\":1}";
      ExpectSameAsDecoded(json, kNoLimit, piece + " x" + std::to_string(count));
      // Also as a value too large for the compact reader.
      ExpectSameAsDecoded(json, 1000, piece + " x" + std::to_string(count) + " (tree path)");
    }
  }
}

TEST(Utf8InputTest, WatchesInsideAValueReadAgainFromDecodedText) {
  // The byte reader reports watches inside a long value before it meets the split character;
  // read again from 16-bit text, the value must not report them twice.
  const std::string half(150'000, 'a');
  const std::string json = "{\"s\":\"" + half + "\\u123😀" + half + "\", \"t\":\"\\u12😀\"} " +
                           "😀\"u\":\"" + half + "\"} {\"id\":1}";
  ExpectSameAsDecoded(json, kNoLimit, "after every value");
  ExpectSameAsDecoded(json, kNoLimit, "at the cuts", true, 1 << 16, true);
}

TEST(Utf8InputTest, StretchFindsTheBytesOfSixteenBitPositions) {
  // a é 😀 b 😀 😀 c: units 1 2 3-4 5 6-7 8-9 10, bytes 1 2 4 8 9 13 17.
  const std::string bytes = "aé😀b😀😀c";
  DecodedStretch stretch(AsUtf8(bytes), 1, 1, 0);
  EXPECT_TRUE(stretch.complete());
  EXPECT_TRUE(stretch.units() == Decoded(bytes));
  const std::pair<std::int64_t, std::optional<std::int64_t>> expected[] = {
      {1, 1},  {2, 2},  {3, 4},  {4, std::nullopt}, {5, 8},   {6, 9},
      {7, {}}, {8, 13}, {9, {}}, {10, 17},          {11, 18}, {13, 20}};
  for (const auto& [unit, byte] : expected) EXPECT_EQ(stretch.ByteOf(unit), byte) << unit;

  // A stretch from the middle, cut after a few bytes, grows to hold more and keeps counting.
  std::string longer = "é";
  while (longer.size() < 20'000) longer += "😀x";
  DecodedStretch part(AsUtf8(longer), 3, 2, 10);
  EXPECT_FALSE(part.complete());
  const std::size_t first = part.units().size();
  EXPECT_TRUE(part.units() == Decoded(longer).substr(1, first));
  EXPECT_EQ(part.ByteOf(5), 8);  // after "😀x"
  part.Grow();
  EXPECT_GT(part.units().size(), first);
  EXPECT_EQ(part.first_unit(), 5);  // what lies before the last place asked for is dropped
  EXPECT_TRUE(part.units() == Decoded(longer).substr(4, part.units().size()));
  while (!part.complete()) part.Grow();
  EXPECT_EQ(part.ByteOf(2 + 3 * 3000), 3 + 5 * 3000);
  EXPECT_EQ(part.ByteOf(2 + 3 * 4000 + 7), 3 + 5 * 4000 + 7);  // past the end, one for one
}

TEST(Utf8InputTest, ValuesAtTheTextLimitCountUnitsNotBytes) {
  // "{"k":"<n>"}" in compact text: each character beyond ASCII is six units, a pair twelve; in
  // a key it stays as it is, one unit or two, whatever its bytes.
  for (const std::string piece : {"é", "東", "😀", "a"}) {
    for (std::size_t count = 1; count <= 6; ++count) {
      std::string text;
      for (std::size_t i = 0; i < (count + 1) / 2; ++i) text += piece;
      std::string json = count % 2 ? "{\"k\":\"" + text + "\"}" : "{\"" + text + "\":\"v\"}";
      json += " {\"z\":1}";
      for (std::size_t limit = 8; limit <= 48; ++limit) {
        ExpectSameAsDecoded(
            json, limit, piece + " x" + std::to_string(count) + " limit " + std::to_string(limit));
      }
    }
  }
}

TEST(Utf8InputTest, LongValuesReportTheSamePositionsWhereverPairsFall) {
  // Strings and members past several watch steps, with four-byte characters at every offset
  // to the watch, so some watch falls between the halves of a pair.
  for (const std::string filler : {"😀", "a😀", "ab😀", "é😀東"}) {
    std::string json = "{\"s\":\"";
    while (json.size() < 400'000) json += filler;
    json += "\",\"t\":[";
    for (int i = 0; json.size() < 700'000; ++i) json += "\"" + filler + "x\",";
    json += "1]}";
    ExpectSameAsDecoded(json, kNoLimit, "filler " + filler);
    ExpectSameAsDecoded(json, kNoLimit, "filler " + filler + " (cuts)", true, 1 << 16, true);
    // Many small values, most of them for the direct path, across the cuts.
    std::string values;
    for (int i = 0; values.size() < 300'000; ++i) {
      values +=
          i % 3 == 0 ? "{\"k\":\"" + filler + "\"}\n" : "{\"id\":" + std::to_string(i) + "}\n";
    }
    ExpectSameAsDecoded(values, kNoLimit, "values " + filler + " (cuts)", true, 1 << 16, true);
  }
}

TEST(Utf8InputTest, RandomDocumentsConvertLikeTheirDecodedText) {
  // Pieces of JSON, broken JSON and text beyond ASCII in random order: a wide net for the
  // places where bytes and units could part.
  const std::vector<std::string> pieces = {
      "{",     "}",       "[",  "]",   ",",    ":",   "\"",    "'",        " ",
      "\n",    "/*",      "*/", "//",  "\\",   "\\u", "\\u12", "1",        "-2.5",
      "e9",    "true",    "nu", "é",   "東京", "😀",   "a",     "key",      "\"é\":",
      "\"😀\"", "{\"a\":", "(",  "\\n", "x😀",   "😀😀",  "\"ü\"", "[\"東\",", "\"k\":\"v\"}",
  };
  std::mt19937 random(20261213);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(1, 60);
  for (int round = 0; round < 400; ++round) {
    std::string json;
    for (int n = length(random); n > 0; --n) json += pieces[pick(random)];
    ExpectSameAsDecoded(json, round % 4 == 0 ? 24 : kNoLimit, "document " + json, round % 2 == 0,
                        1 << 16, round % 3 == 0);
  }
}

TEST(Utf8InputTest, PositionsConvertToSixteenBitUnits) {
  const std::string text = "a\xC3\xA9\xE6\x9D\xB1\xF0\x9F\x98\x80z";  // a é 東 😀 z
  json::Utf8Positions positions(AsUtf8(text));
  // Byte positions of each character's start, then the end and past it.
  const std::pair<std::int64_t, std::int64_t> expected[] = {{1, 1},  {2, 2},  {4, 3},  {7, 4},
                                                            {11, 6}, {12, 7}, {14, 9}, {4, 3}};
  for (const auto& [byte, unit] : expected) EXPECT_EQ(positions.Units(byte), unit) << byte;
  // Going back past a mark starts again from the mark.
  const std::string long_text = std::string(200'000, 'x') + "\xF0\x9F\x98\x80" + "y";
  json::Utf8Positions far(AsUtf8(long_text));
  EXPECT_EQ(far.Units(200'006), 200'004);
  EXPECT_EQ(far.Units(70'000), 70'000);
  EXPECT_EQ(far.Units(200'005), 200'003);
}

TEST(Utf8InputTest, LongMixedTextCountsItsSixteenBitUnits) {
  // Long enough for the block count to fold its lane sums more than once, from any start.
  const std::string characters[] = {"a", "\xC3\xA9", "\xE6\x9D\xB1", "\xF0\x9F\x98\x80"};
  std::mt19937 random(7);
  std::string text;
  std::vector<std::size_t> starts;
  while (text.size() < 20'000) {
    starts.push_back(text.size());
    text += characters[random() % 4];
  }
  for (const std::size_t from : {starts[0], starts[1], starts[2], starts[3]}) {
    const std::string_view part = std::string_view(text).substr(from);
    const auto* begin = reinterpret_cast<const char8_t*>(part.data());
    EXPECT_EQ(json::CountUtf16Units(begin, begin + part.size()), Utf16LengthOfUtf8(part)) << from;
  }
}

TEST(Utf8InputTest, PlacesCountLinesAndSixteenBitColumns) {
  // Long ASCII runs with breaks in them are counted a block at a time.
  const std::string bytes = "a😀\né東\n\n😀😀x\nabcdefgh\nijklmnopqrstuvw\né0123456789abcdefé";
  const Text text = Decoded(bytes);
  for (std::size_t before = 0; before <= text.size() + 2; ++before) {
    const TextPlace expected = PlaceOf(TextView(text), before);
    const TextPlace got = PlaceOf(AsUtf8(bytes), before);
    EXPECT_EQ(got.line, expected.line) << before;
    EXPECT_EQ(got.column, expected.column) << before;
  }
}

class Utf8InputFileTest : public ::testing::Test {
 protected:
  InputText Read(const std::string& name, const std::string& bytes) {
    return ReadFileToTextFSO(NativeFileSystem(), reporter_, dir_.WriteFile(name, bytes));
  }
  TempDir dir_;
  RecordingReporter reporter_;
};

TEST_F(Utf8InputFileTest, ValidUtf8StaysBytesAndCountsChunksInUnits) {
  // 40,000 four-byte characters: 160,000 bytes but 80,000 units, so two chunks, not three.
  std::string bytes;
  for (int i = 0; i < 40'000; ++i) bytes += "😀";
  InputText input = Read("pairs.json", "\xEF\xBB\xBF" + bytes);
  EXPECT_EQ(input.encoding(), TextEncoding::kUtf8);
  EXPECT_EQ(input.utf8(), AsUtf8(bytes));  // without its byte order mark
  EXPECT_EQ(input.view(), "");
  EXPECT_EQ(input.chunk_count(), 2u);
  // Decoded in place when a reader needs it so: the text decoding would have given.
  const std::u16string_view units = input.DecodeUtf8();
  EXPECT_TRUE(units == Decoded(bytes));
  EXPECT_TRUE(input.utf8().empty());
  EXPECT_TRUE(input.WithText(
      [](auto text) { return std::is_same_v<decltype(text), std::u16string_view>; }));
  EXPECT_TRUE(reporter_.reports.empty());
}

TEST_F(Utf8InputFileTest, ASplitValueLeavesTheRestOfTheInputAsBytes) {
  // Only the value is decoded: the input is not turned into 16-bit text for the rest of it.
  std::string bytes = "{\"a\":1} 😀\"b\":\"\\u123😀\"}";
  for (int i = 0; i < 1000; ++i) bytes += " {\"c\":\"é\"}";
  InputText input = Read("split.json", bytes);
  MemoryTextStream out;
  XmlEmitState state;
  RecordingReporter reporter;
  ErrorTrap trap(reporter, u"in test ");
  ConvertInputText(out, state, XmlOptions{u"XML", u"row", {}}, input, trap, {}, nullptr);
  EXPECT_EQ(input.utf8(), AsUtf8(bytes));
  const Outcome expected = Convert(TextView(Decoded(bytes)), kNoLimit, false, 0, false);
  EXPECT_TRUE(out.text() == expected.xml);
  EXPECT_EQ(reporter.reports, expected.reports);
}

TEST_F(Utf8InputFileTest, InvalidBytesAfterAByteOrderMarkAreDecodedAsBefore) {
  const InputText input = Read("bad.json", "\xEF\xBB\xBF{\"a\":\"\xFF\xC3\xA9\"}");
  EXPECT_TRUE(input.utf8().empty());
  const bool same = input.WithText(
      [](auto text) { return Text(text.begin(), text.end()) == u"{\"a\":\"\uFFFDé\"}"; });
  EXPECT_TRUE(same);
}

}  // namespace
}  // namespace korvalen
