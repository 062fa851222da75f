/*
 * Checks that the compact reader, which writes each value it reads straight into a text, walks any
 * input the same way the tree reader does. WalkWithTree and WalkCompact each call their reader
 * again and again from position 1. For each call they record whether a value came, its text and
 * where the position was left, and they stop at the first call that gives nothing. ExpectSameWalk
 * compares the two walks, and when every character has a Windows-1252 byte it also compares the
 * walk over those bytes. Fixed tricky texts, numbers and random joins of pieces all go through it,
 * and a last test shows that a value over the size limit gives kTooLarge.
 */
#include "json/compact_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "json/reader.h"
#include "json/writer.h"

namespace korvalen::json {
namespace {

// One step of walking a text: what the reader handed over and where it left the position.
struct Step {
  // True only when the reader gave a value; text is then its written form, and it is empty
  // otherwise.
  bool value;
  std::u16string text;
  // The position after the call, so a reader that stops one character early or late differs here
  // even when the texts agree.
  std::int64_t position;
  // Defaulted equality compares all three fields, including non-ASCII characters that Show
  // flattens to '?'.
  bool operator==(const Step&) const = default;
};

// Each value is formatted, so it compares directly with the compact reader's output. The cap of
// text.size() + 2 steps ends the loop if a reader keeps giving values without moving on.
std::vector<Step> WalkWithTree(std::u16string_view text) {
  std::vector<Step> steps;
  std::int64_t position = 1;
  for (;;) {
    const std::optional<JsonValue> value = ReadJson(text, position);
    steps.push_back({value.has_value(), value ? FormatJsonValue(*value) : u"", position});
    if (!value || steps.size() > text.size() + 2) return steps;
  }
}

template <class CharT>
std::vector<Step> WalkCompact(std::basic_string_view<CharT> text) {
  std::vector<Step> steps;
  BasicCompactJsonReader<CharT> reader;
  // Starts non-empty, so a Read that appended to out instead of replacing it would put "left over"
  // into the first step and fail the comparison.
  std::u16string out = u"left over";
  std::int64_t position = 1;
  for (;;) {
    const CompactRead read = reader.Read(text, position, out);
    // A kTooLarge is itself a failure here, because no text below is meant to reach the size
    // limit; it also counts as no value and ends the walk.
    EXPECT_NE(read, CompactRead::kTooLarge);
    const bool value = read == CompactRead::kValue;
    steps.push_back({value, value ? out : u"", position});
    if (!value || steps.size() > text.size() + 2) return steps;
  }
}

std::string Show(const std::vector<Step>& steps) {
  std::string shown;
  for (const Step& step : steps) {
    shown += step.value ? "" : "(nothing) ";
    // Characters outside ASCII all print as '?', which is why ExpectSameWalk also compares the
    // steps themselves.
    for (char16_t c : step.text) shown += c < 128 ? static_cast<char>(c) : '?';
    shown += " @" + std::to_string(step.position) + "\n";
  }
  return shown;
}

// The Windows-1252 bytes of `text`; nullopt when a character has none.
std::optional<std::string> ToBytes(std::u16string_view text) {
  std::string bytes;
  for (const char16_t c : text) {
    // A character's index in the table is its byte. A character missing from the table makes the
    // whole text unfit for the byte walk.
    const auto at = std::find(lexis::kWindows1252.begin(), lexis::kWindows1252.end(), c);
    if (at == lexis::kWindows1252.end()) return std::nullopt;
    bytes.push_back(static_cast<char>(at - lexis::kWindows1252.begin()));
  }
  return bytes;
}

// The tree reader, the text reader and (where the text has bytes) the byte reader agree.
void ExpectSameWalk(std::u16string_view text) {
  const std::vector<Step> tree = WalkWithTree(text);
  const std::vector<Step> compact = WalkCompact(text);
  // Comparing the shown forms first gives a readable difference. The input is printed through a
  // made-up step with position 0.
  EXPECT_EQ(Show(compact), Show(tree)) << "text: " << Show({{true, std::u16string(text), 0}});
  EXPECT_TRUE(compact == tree);  // also compares characters outside ASCII
  if (const std::optional<std::string> bytes = ToBytes(text)) {
    const std::vector<Step> from_bytes = WalkCompact(std::string_view(*bytes));
    EXPECT_EQ(Show(from_bytes), Show(compact))
        << "bytes of: " << Show({{true, std::u16string(text), 0}});
    EXPECT_TRUE(from_bytes == compact);
  }
}

// Every character of the bytes 0x80..0xFF, in byte order.
std::u16string HighCharacters() {
  return std::u16string(lexis::kWindows1252.begin() + 0x80, lexis::kWindows1252.end());
}

TEST(CompactJsonReader, WalksTrickyTextsLikeTheTreeReader) {
  const std::u16string texts[] = {
      u"",
      u" ",
      u" {",
      u"{}",
      u"[]",
      u"{}{}",
      u"[1,2][3]",
      u"{\"a\":1}{\"b\":2}",
      u"{\"name\":\"Ann\",\"age\":30}",
      u"{\"a\":{\"x\":1,\"y\":2},\"b\":3}",
      u"[{\"id\":1},{\"id\":2}]",
      u"abc",
      u"{a b:1}",
      u"{'k':'v'}",
      u"{'a':'open",
      // failures: a partial container is kept, the failing member is dropped
      u"{\"a\":-}",
      u"{\"a\":[1,-]}",
      u"{\"a\":1 \"a\":2}",
      u"{\"a\":1 \"b\":{\"c\":[1,2]} \"a\":3}",
      u"{\"a\":1 \"a\":{\"b\":2}}",
      u"{\"a\":1 \"a\":[1,{\"c\":tru}]} \"z\":1}",
      u"{\"o\":{\"a\":1 \"a\":2}} {\"b\":1}",
      u"[1,2}",
      u"[1,,2]",
      u"[1,]",
      u"[1,",
      u"{\"a\":[1,2",
      u"{\"a\":1e400}",
      u"[1e400,2]",
      u"{\"a\":1 \"b\":2 \"c\":3 \"d\":4 \"e\":5 \"f\":6 \"g\":7 "
      u"\"h\":8 \"i\":9 \"j\":10 \"c\":11}",
      // literals
      u"{\"a\":tru}",
      u"[tru,fals,nul,true,false,null]",
      u"{\"a\":nul}",
      u"{\"a\":N}",
      u"[t]",
      // strings and keys
      u"{\"s\":\"\\/\\b\\f\\n\\r\\t\\\"\\\\\\u0000\\u007f\\uFFFF\\u00e9\\q\\'\"}",
      u"{\"s\":\"ab\\u12",
      u"{\"s\":\"a\\",
      u"{\"s\":'q\"r\\'s'}",
      u"{\"s\":\"\u00e9\u20ac\x7f\x01\"}",
      u"{\"k\\\"q\":1}",
      u"{'a\"b':1}",
      u"{\"a\"x:1}",
      u"{\"k:e\":\"v:w\"}",
      u"{\u00e9 \u20ac:1}",
      u"{:1}",
      u"{\"\":1}",
      // blanks and comments
      u"({\"a\":\"x\\u00e9\\ty\"})",
      u"/* x */ {\"a\":1}",
      u"/* a*b */ {\"a\":1}",
      u"// c / x\n{\"a\":1}",
      u"{\"a\":/*c*/1}",
      u"{\"a\":1}//",
      u"(",
      u"()",
      // deep and unclosed
      std::u16string(300, u'[') + std::u16string(300, u']'),
      u"{\"a\":{\"b\":{\"c\":",
      u"[{\"a\":[{\"b\":1,\"c\":2}]},{\"d\":3}]",
      u"{]",
      u"[}",
      u"}{",
      u"][",
      u"{\"a\":1}}",
      // bytes past ASCII: copied or escaped in strings, taken into keys, never the end of text
      u"{\"s\":\"" + HighCharacters() + u"\",\"" + HighCharacters() + u"\":1}",
      u"{" + HighCharacters() + u":[" + HighCharacters() + u"]}",
      u"[\u00ff]",
      u"{\"a\":\u00ff}",
      u"\u00ff{}",
      u"[1,\u00ff,2]",
      u"{\"s\":'\u00ff\\\u00ff\u0081'}",
  };
  // Each text is walked to its end, so text after a first value, such as the second object in
  // "{}{}", is checked too.
  for (const std::u16string& text : texts) ExpectSameWalk(text);
  // Numbers the decimal type writes back as they are, and those it rewrites or refuses.
  for (const std::u16string number : {u"0",
                                      u"-0",
                                      u"-0.0",
                                      u"+1",
                                      u"007",
                                      u"1.50",
                                      u".5",
                                      u"5.",
                                      u"1E5",
                                      u"1e-5",
                                      u"1-2",
                                      u"+.e",
                                      u"-",
                                      u"0.000",
                                      u"-12.5",
                                      u"12345678901234567890",
                                      u"1234567890123456789",
                                      u"-1234567890123456789.0",
                                      u"0.00000000000000000000000000001",
                                      u"1e28",
                                      u"0.1e1"}) {
    // Each number is read once where a closing brace ends it and twice in an array, where a comma
    // or a closing bracket ends it.
    ExpectSameWalk(u"{\"a\":" + number + u"}");
    ExpectSameWalk(u"[" + number + u"," + number + u"]");
  }
}

TEST(CompactJsonReader, WalksRandomTextsLikeTheTreeReader) {
  const std::u16string pieces[] = {
      u"{",           u"}",       u"[",    u"]",       u":",      u",",      u"\"k\"",  u"\"v\"",
      u"'s'",         u"1",       u"-2.5", u"1e3",     u"007",    u"true",   u"false",  u"null",
      u"tru",         u"nul",     u" ",    u"\n",      u"/*",     u"*/",     u"//",     u"\"a:b\"",
      u"\"\\u00e9\"", u"\"\\n\"", u"-",    u"\"x,y\"", u"(",      u")",      u"\u00e9", u"\\",
      u"\"",          u"'",       u"k",    u"\u20ac",  u"\u0081", u"\u0178", u"\u00ff", u"\u00a0",
  };
  // A fixed seed makes every run build the same 4000 texts, so a reported failure can be
  // reproduced.
  std::mt19937 random(20240611);
  for (int n = 0; n < 4000; ++n) {
    std::u16string text;
    // From 0 to 39 pieces, so the empty text also occurs. The pieces include halves of comments,
    // lone quotes and backslashes, so most texts are malformed.
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
    ExpectSameWalk(text);
    if (HasFailure()) return;  // one reported text is enough to chase
  }
}

TEST(CompactJsonReader, HandsOverSizeToTheTreePath) {
  // Each text below holds a 20-character string, which is over the limit of 16 set here. In the
  // second text that string belongs to a repeated key.
  CompactJsonReader reader(16);
  std::u16string out;
  // Too large even when the large part is a member taken back for its repeated key.
  for (const std::u16string text :
       {u"{\"k\":\"0123456789abcdefghij\"}", u"{\"k\":1 \"k\":\"0123456789abcdefghij\"}"}) {
    std::int64_t position = 1;
    EXPECT_EQ(reader.Read(text, position, out), CompactRead::kTooLarge);
    // The position is left at 1, so the caller can start the tree reader over from the same place.
    EXPECT_EQ(position, 1);
  }
  std::int64_t position = 1;
  // A value within the limit is read as usual, and out holds just its text.
  EXPECT_EQ(reader.Read(u"{\"k\":\"short\"}", position, out), CompactRead::kValue);
  EXPECT_EQ(out, u"{\"k\":\"short\"}");
}

}  // namespace
}  // namespace korvalen::json
