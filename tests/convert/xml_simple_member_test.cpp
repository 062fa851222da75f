// Simple members are written straight into the output block; whatever the text, the result
// must be exactly what the reader, writer and scanner give on their own.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "convert/xml_chunk.h"
#include "convert/xml_emit.h"
#include "platform/encoding.h"
#include "platform/windows1252.h"
#include "support/memory_text_stream.h"
#include "support/recording_reporter.h"

namespace korvalen {
namespace {

struct Outcome {
  Text text;
  std::vector<Text> reports;
  std::vector<std::int64_t> positions;
  std::vector<Text> tags;
  std::int64_t depth = 0;
  bool open_array = false;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Converts the files one after another on one state, as a run does; `room` is the direct room
// the stream offers (none sends every value through the scanner).
template <class Input>
Outcome Convert(const std::vector<Input>& files, std::size_t room, bool tab,
                int* direct_writes = nullptr) {
  MemoryTextStream out;
  out.OfferDirectRoom(room);
  RecordingReporter reporter;
  ErrorTrap trap(reporter, u"in Tindrel2021/08/31.Form1.PushButton7_Click ");
  XmlEmitState state;
  const XmlOptions options{u"XML", u"row", [tab] { return tab; }};
  Outcome outcome;
  for (const Input& file : files) {
    ConvertTextChunk(out, state, options, file, trap, [&](std::int64_t position) {
      outcome.positions.push_back(position);
      return 0;
    });
  }
  outcome.text = out.text();
  outcome.reports = reporter.reports;
  outcome.tags = state.TagStack;
  outcome.depth = state.Depth;
  outcome.open_array = state.InOpenArray;
  if (direct_writes != nullptr) *direct_writes += out.direct_writes();
  return outcome;
}

// Checks every way of converting `files` against the scanner alone; returns the direct writes.
// Files that are valid UTF-8 are also read as UTF-8, against the scanner over their decoded text.
int ExpectSameAsScanner(const std::vector<std::string>& files) {
  int direct_writes = 0;
  std::vector<Text> texts;
  for (const std::string& file : files) texts.push_back(DecodeWindows1252(file));
  std::vector<std::u8string_view> utf8;
  std::vector<Text> decoded;
  for (const std::string& file : files) {
    if (FindInvalidUtf8(file)) break;
    utf8.emplace_back(reinterpret_cast<const char8_t*>(file.data()), file.size());
    decoded.emplace_back(Utf16LengthOfUtf8(file), u'\0');
    DecodeUtf8Into(file, decoded.back().data());
  }
  const bool all_utf8 = utf8.size() == files.size();
  for (const bool tab : {false, true}) {
    const Outcome expected = Convert(files, 0, tab);
    const Outcome expected_utf8 = all_utf8 ? Convert(decoded, 0, tab) : Outcome{};
    // 48 bytes of room: many lines do not fit and must go the long way.
    for (const std::size_t room : {std::size_t{48}, std::size_t{1} << 16}) {
      EXPECT_EQ(Convert(files, room, tab, &direct_writes), expected) << "room " << room;
      EXPECT_EQ(Convert(texts, room, tab, &direct_writes), expected) << "16-bit, room " << room;
      if (all_utf8) {
        EXPECT_EQ(Convert(utf8, room, tab, &direct_writes), expected_utf8)
            << "UTF-8, room " << room;
        EXPECT_EQ(Convert(decoded, room, tab, &direct_writes), expected_utf8)
            << "decoded UTF-8, room " << room;
      }
    }
  }
  return direct_writes;
}

TEST(SimpleMemberTest, NearMissesConvertAsTheScannerDoes) {
  // Each is a simple member but for one detail the direct path must leave to the scanner.
  std::vector<std::string> texts = {
      R"({"a":1 "b":2})",
      R"({"a b":1})",
      R"({"a":"x/y"})",
      R"({"a":"12:30"})",
      R"({"a":007})",
      R"({"a":1e3})",
      R"({"a":-0})",
      R"({"a":tru})",
      R"({'a':1})",
      R"({"a" 1})",
      R"({"{a":1})",
      R"({"":1})",
      R"({"{}":1})",
      R"({/*c*/"a":1})",
      R"({("a"):(1)})",
      R"({"a":" x "})",
      R"({"a":"x\ty"})",
      "{\"a\":\"\xe9\"}",
      "{\"\xe9\":1}",
      R"({"a":"b\"c"})",
      R"({"a":"}"})",
      R"({"a":"[x]"})",
      R"({"a,b":1})",
      R"({"a:b":1})",
      R"({"a":1)",
      R"({"a":"open)",
      R"({"a":12345678901234567890})",
      R"({"a":1}{"b":2})",
      // Numbers the classic rules repair, with simple values right after them.
      R"({"a":9.5e+29,"b":1,"c":"x","d":1e3,"e":{"f":2},"g":[1,"y"],"h":-0})",
      R"({"a":null,"a":2})",
      R"(["x",{"a":1}])",
      R"({"a":[1,{"b":2}]})",
      R"({"a":true1})",
      R"({"a":1,[2]})",
      R"({"a":1.})",
      "{\"a\":1}\n",
      // Chains of one-member objects and members holding arrays, and their near misses.
      R"({"a":{"b":{"c":"x"}}})",
      R"({"a":{"b":1},"c":2})",
      R"({"a":{"b":1 "c":2}})",
      R"({"a":{}})",
      R"({"a":{"":1}})",
      R"({"a":{"b":[1, "x y" ,true]}})",
      R"({"a":[]})",
      R"({"a":[ ]})",
      R"({"a":[,1]})",
      R"({"a":[1,]})",
      R"({"a":[1 2]})",
      R"({"a":["x,y"]})",
      R"({"a":[[1]]})",
      R"({"a":[{"b":1}]})",
      R"({"a":[1,2)",
      R"({"a":["p:q"]})",
      R"({"a":{"b":[]},"c":[1]})",
      R"({"a":{"b":{"c":{"d":{"e":{"f":{"g":{"h":{"i":1}}}}}}}}})",
      // Objects without members, as a streamed read meets them between records.
      R"({"a":1},{"b":2})",
      R"([{"a":1}, {"b":2}])",
      R"({"a":{"b":1}} , {"c":2}})",
      R"({"a":1}}[1])",
      R"({} {"a":1})",
      R"({"a":1}/*c*/}  ,x,)",
      R"({"a":{}})",
      "{\"a\":1}\xc3\xa9,{\"b\":2}",
      "{\"a\":1}\xf0\x9f\x98\x80,{\"b\":2}",
      // Strings whose compact text is escaped: taken directly unless it holds a scanner mark.
      R"({"a":"x\u00e9y"})",
      R"({"a":"\u0020x\u0020"})",
      R"({"a":"\n x \t"})",
      R"({"a":"\"q\""})",
      R"({"a":"\\"})",
      R"({"a":"\/"})",
      R"({"a":"\u003a"})",
      R"({"a":"\u007B"})",
      R"({"a":"\u005d"})",
      R"({"a":"\u002C"})",
      R"({"a":["\u002C"]})",
      R"({"a":["x\ty", "\u00e9", "a,\u00e9"]})",
      R"({"a":"\u00"})",
      R"({"a":"\u00e"})",
      R"({"a":"\uzzzz"})",
      R"({"a":"\q"})",
      R"({"a":"\)",
      R"({"a":"\ud83d\ude00"})",
      R"({"a":"\ud83d"})",
      R"({"a":"\u0000\u001f\u007f"})",
      "{\"a\":\"x\x7fy\x01\"}",
      "{\"a\":\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\"}",
      "{\"a\":[\"\xc3\xa9\", \"\xf0\x9f\x98\x80\"]}",
      "{\"a\":\"\x80\x81\x9f\xff\"}",
      "{\"a\":\"\xe9:\"}",
      "{\"\xc3\xa9\":\"\xc3\xa9\"}",
  };
  std::string long_array = R"({"a":[)";
  for (int i = 0; i < 3000; ++i) long_array += "1,";
  texts.push_back(long_array + "2]}");  // longer than the direct path keeps items for
  int direct_writes = 0;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 80));
    direct_writes += ExpectSameAsScanner({text});
    direct_writes += ExpectSameAsScanner({R"(["open",)", text});  // after an open array
  }
  EXPECT_GT(direct_writes, 0);
}

TEST(SimpleMemberTest, EscapesAndTextBeyondAsciiStayOnTheDirectPath) {
  for (const std::string text : {
           R"({"a":"x\u00e9y \n\"q\" \\ \/"})",
           R"({"a":["\ud83d\ude00", " \u0020x "]})",
           "{\"a\":\"caf\xc3\xa9 \xf0\x9f\x98\x80\"}",
       }) {
    SCOPED_TRACE(text);
    EXPECT_GT(ExpectSameAsScanner({text}), 0);
  }
}

TEST(SimpleMemberTest, RandomTextsConvertAsTheScannerDoes) {
  const std::string pieces[] = {
      "{",
      "}",
      "[",
      "]",
      ",",
      ":",
      "\"id\"",
      "\"k\"",
      "\"{k\"",
      "\"k}\"",
      "\"\"",
      "\"v\"",
      "\" v \"",
      "\"x/y\"",
      "\"a,b\"",
      "\"1:2\"",
      "'s'",
      "1",
      "-2.50",
      "007",
      "1e3",
      "-0",
      "true",
      "false",
      "null",
      "tru",
      " ",
      "\n",
      "\t",
      "/*",
      "*/",
      "(",
      "\xe9",
      "\"\\\"\"",
      "x",
      "\\",
      "\"k\":1",
      ",\"n\":\"Ann\"",
      "\"s\":true}",
      "\"t\":[\"a\", 2]",
      "\"o\":{",
      "{\"p\":{\"q\":",
      "[]",
      "\"r\":[",
      "\"\\u00e9\"",
      "\"\\n\\/\"",
      "\"\xc3\xa9\"",
      "\"\xf0\x9f\x98\x80 \"",
      "\"\\u003a\"",
      "\"\\u",
  };
  std::mt19937 random(20261213);
  int direct_writes = 0;
  for (int n = 0; n < 3000; ++n) {
    std::vector<std::string> files(1 + random() % 2);
    for (std::string& file : files) {
      const int count = static_cast<int>(random() % 30);
      for (int i = 0; i < count; ++i) file += pieces[random() % std::size(pieces)];
    }
    SCOPED_TRACE(files.front() + (files.size() > 1 ? " | " + files.back() : ""));
    direct_writes += ExpectSameAsScanner(files);
    if (HasFailure()) return;  // one reported text is enough to chase
  }
  EXPECT_GT(direct_writes, 1000);  // the direct path was really taken
}

TEST(SimpleMemberTest, AFailingStreamGetsEveryWriteItsOwnReport) {
  // Without room the failing writes are each reported at their own statement, as before.
  MemoryTextStream out;
  out.OfferDirectRoom(4096);
  out.FailEveryWrite(RuntimeError{kPermissionDenied, StandardDescription(kPermissionDenied)});
  RecordingReporter reporter;
  ErrorTrap trap(reporter, u"in Tindrel2021/08/31.Form1.PushButton7_Click ");
  XmlEmitState state;
  const XmlOptions options{u"XML", u"row", {}};
  ConvertTextChunk(out, state, options, std::string_view(R"({"a":1,"b":2})"), trap);
  EXPECT_EQ(out.direct_writes(), 0);
  EXPECT_EQ(reporter.reports.size(), 6u);  // start tag, text and end tag of each member
}

}  // namespace
}  // namespace korvalen
