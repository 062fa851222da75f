/*
 * Drives ReadJson over short texts and checks, call by call, the value each call returns and the
 * error text GetReadErrors holds afterwards. Plain and Show turn UTF-16 results into narrow
 * strings without the writer, so a mismatch prints readably. ReadAll repeats ReadJson on one
 * shared position until it returns nothing and records one Call per attempt. A single
 * parameterized test compares those calls with a Case's list in order, after first checking the
 * count. A second fixture builds million-level nests of arrays, objects and both, expecting a
 * closed nest to read back unchanged and an unclosed one to report every level.
 */
#include "json/reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "json/writer.h"

namespace korvalen::json {
namespace {

// ASCII and line breaks as they are, anything else as \uXXXX, so that expectations and failures
// read plainly.
std::string Plain(std::u16string_view text) {
  // Indexed only by a 4-bit nibble, so indices stay 0 to 15 and the terminating NUL is never read.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char16_t c : text) {
    if ((c >= 32 && c < 127) || c == u'\r' || c == u'\n') {
      out.push_back(static_cast<char>(c));
    } else {
      out += "\\u";
      // Emits four hex digits, most significant first: for U+00E9 the shifts 12, 8, 4, 0 give 0,
      // 0, E, 9, so escapes always come out upper case, as expectations spell them.
      for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(c >> shift) & 15]);
    }
  }
  return out;
}

// Compact form like the writer's, except that the empty value shows as "~" and texts and keys
// are not escaped, so that a reader test does not lean on the writer.
std::string Show(const JsonValue& value) {
  // Recurses through containers; the switch handles each JsonKind shown here, so the trailing
  // question mark appears only for a kind value outside them.
  switch (value.kind()) {
    case JsonKind::kEmpty:
      return "~";
    case JsonKind::kNull:
      return "null";
    case JsonKind::kBoolean:
      return value.AsBoolean() ? "true" : "false";
    case JsonKind::kDecimal:
      // Decimals are shown through their own text form, so trailing zeros survive, as in -1.50 in
      // the Numbers case.
      return Plain(value.AsDecimal().ToText());
    case JsonKind::kText:
      return "\"" + Plain(value.AsText()) + "\"";
    case JsonKind::kDictionary: {
      std::string out = "{";
      for (const auto& member : value.AsDictionary()->Members()) {
        // A size above one means something already follows the opening brace, so a comma goes
        // before each member after the first.
        if (out.size() > 1) out += ",";
        // Keys and texts go between quotes unescaped, so an embedded quote shows bare, as in the
        // EitherQuoteDelimits case.
        out += "\"" + Plain(member.key) + "\":" + Show(member.value);
      }
      return out + "}";
    }
    case JsonKind::kCollection: {
      std::string out = "[";
      for (const JsonValue& item : value.AsCollection()->Items()) {
        if (out.size() > 1) out += ",";
        out += Show(item);
      }
      return out + "]";
    }
  }
  return "?";
}

// One row of what a single ReadJson call produced, kept as strings so gtest can compare and print
// them directly.
struct Call {
  std::string value;   // Show of the result, or "nothing"
  std::string errors;  // GetReadErrors after the call
};

// Calls ReadJson on one text and position until it returns nothing (at most `limit` calls).
std::vector<Call> ReadAll(const std::u16string& text, int limit = 10) {
  std::vector<Call> calls;
  // Positions are one-based; ReadJson advances this variable in place, so each later call resumes
  // where the previous one stopped.
  std::int64_t position = 1;
  for (int i = 0; i < limit; ++i) {
    std::optional<JsonValue> value = ReadJson(text, position);
    // Errors are read right after each call; the expectations show that the error text does not
    // carry over from one call to the next.
    calls.push_back({value ? Show(*value) : "nothing", Plain(GetReadErrors())});
    // The call that returns nothing is recorded too, which is why every Case ends with kNothing;
    // the limit only stops a reader that never returns nothing.
    if (!value) break;
  }
  return calls;
}

// What every case expects from its final call: no value and the generic error text, with no CR LF
// after it.
const Call kNothing{"nothing", "Invalid JSON"};

// One input text and the whole sequence of calls expected from it; the name becomes the test's
// suffix.
struct Case {
  const char* name;
  std::u16string text;
  std::vector<Call> calls;  // every call up to and including the one that returns nothing
};

// Lets gtest print a failing parameter by its name instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ReadJsonCases : public testing::TestWithParam<Case> {};

TEST_P(ReadJsonCases, GivesEachCallsValueAndErrors) {
  const Case& c = GetParam();
  const std::vector<Call> calls = ReadAll(c.text);
  // ASSERT stops the test on a count mismatch, so the loop below never indexes past either vector.
  ASSERT_EQ(calls.size(), c.calls.size()) << "calls made";
  for (std::size_t i = 0; i < calls.size(); ++i) {
    // Messages count calls from 1, matching the order of entries in the Case.
    EXPECT_EQ(calls[i].value, c.calls[i].value) << "call " << i + 1;
    EXPECT_EQ(calls[i].errors, c.calls[i].errors) << "call " << i + 1;
  }
}

// A flat object arrives member by member; arrays arrive whole.
INSTANTIATE_TEST_SUITE_P(
    Streaming, ReadJsonCases,
    testing::Values(
        Case{"FlatObject",
             u"{\"name\":\"Ann\",\"age\":30}",
             {{"{\"name\":\"Ann\"}", ""}, {"{\"age\":30}", ""}, kNothing}},
        Case{"NestedObjectStopsAtItsFirstComma",
             u"{\"a\":{\"x\":1,\"y\":2},\"b\":3}",
             {{"{\"a\":{\"x\":1}}", ""}, {"{\"y\":2}", ""}, {"{\"b\":3}", ""}, kNothing}},
        Case{"ObjectsOneAfterAnother",
             u"{\"a\":1}{\"b\":2}",
             {{"{\"a\":1}", ""}, {"{\"b\":2}", ""}, kNothing}},
        Case{"ArraysOneAfterAnother", u"[1,2][3]", {{"[1,2]", ""}, {"[3]", ""}, kNothing}},
        Case{"ObjectInArrayStopsAtComma",
             u"[{\"a\":1,\"b\":2}]",
             {{"[{\"a\":1},\"b\"]", "Type mismatch: :2}]\r\n"},
              {"{\"2}]\":~}", "Missing '}': [{\"a\":1,\"b\":2}]\r\n"},
              kNothing}},
        Case{"FailureLeavesPositionOnBracket",
             u"{\"a\":[1,-]}",
             {{"{\"a\":[1]}", "Type mismatch: ]}\r\nType mismatch: a\r\n"}, {"{}", ""}, kNothing}},
        Case{"EmptyContainers", u"{}[]", {{"{}", ""}, {"[]", ""}, kNothing}}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts with no document to start: blanks, parentheses and comments count as blank, a single
// opening character at the very end is not enough, and a star right before the closing slash does
// not end a block comment, so the JSON after it is swallowed.
INSTANTIATE_TEST_SUITE_P(NoDocument, ReadJsonCases,
                         testing::Values(Case{"EmptyText", u"", {kNothing}},
                                         Case{"BlanksOnly", u" \t\r\n () ", {kNothing}},
                                         Case{"OneCharacterAtTheEnd", u" {", {kNothing}},
                                         Case{"OnlyComment", u"// {\"a\":1}", {kNothing}},
                                         Case{"StarInBlockCommentCancelsTheClosingPair",
                                              u"/* a*b */ {\"a\":1}",
                                              {kNothing}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Comments, lone slashes and stars, and parentheses are passed over wherever blanks may stand; a
// line comment ends at a line break or at a later slash.
INSTANTIATE_TEST_SUITE_P(
    Blanks, ReadJsonCases,
    testing::Values(
        Case{"BlockComment", u"/* x */ {\"a\":1}", {{"{\"a\":1}", ""}, kNothing}},
        Case{"LineCommentEndsAtLineBreak", u"// x\r\n[1]", {{"[1]", ""}, kNothing}},
        Case{"SlashInLineCommentEndsIt", u"// a/[1]", {{"[1]", ""}, kNothing}},
        Case{"DoubledStarsCancel", u"/* a** */ [1]", {{"[1]", ""}, kNothing}},
        Case{"LoneSlashAndStarAreBlanks", u"[1,/2,* 3]", {{"[1,2,3]", ""}, kNothing}},
        Case{"ParenthesesAreBlanks",
             u"({\"a\":\"x\\u00e9\\ty\"})",
             {{"{\"a\":\"x\\u00E9\\u0009y\"}", ""}, kNothing}},
        Case{"BlanksBetweenTokens", u" [ 1 ,\t2\r\n, 3 ] ", {{"[1,2,3]", ""}, kNothing}}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys need not be JSON strings: single quotes and unquoted runs are accepted, blanks inside are
// dropped and backslashes stay literal. In the last case the first character of abc is taken as
// the opening brace, bc becomes a key with no value, and the missing brace is reported with the
// whole text.
INSTANTIATE_TEST_SUITE_P(
    Keys, ReadJsonCases,
    testing::Values(Case{"SingleQuotes", u"{'k':'v'}", {{"{\"k\":\"v\"}", ""}, kNothing}},
                    Case{"UnquotedWithBlank", u"{a b:1}", {{"{\"ab\":1}", ""}, kNothing}},
                    Case{"QuotedBlanksDropped", u"{\"a b\":1}", {{"{\"ab\":1}", ""}, kNothing}},
                    Case{"EmptyKey", u"{\"\":1}", {{"{\"\":1}", ""}, kNothing}},
                    Case{"BackslashIsOrdinary", u"{\"a\\n\":1}", {{"{\"a\\n\":1}", ""}, kNothing}},
                    Case{"ColonInsideQuotes", u"{\"a:b\":1}", {{"{\"a:b\":1}", ""}, kNothing}},
                    Case{"ApostropheOpensSingleRun",
                         u"{\"it's\":1}",
                         {{"{\"its:1}\":~}", "Missing '}': {\"it's\":1}\r\n"}, kNothing}},
                    Case{"QuoteNotFollowedByColon",
                         u"{\"a\" 1}",
                         {{"{\"a\":1}", "Invalid Key at position 6 : a\r\n"}, kNothing}},
                    Case{"FirstCharacterPassedOverAsBrace",
                         u"abc",
                         {{"{\"bc\":~}", "Missing '}': abc\r\n"}, kNothing}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Strings, ReadJsonCases,
    testing::Values(
        Case{"Escapes",
             u"[\"\\\"\\\\\\/\\'\\b\\f\\n\\r\\t\"]",
             {{"[\"\"\\/'\\u0008\\u000C\n\r\\u0009\"]", ""}, kNothing}},
        Case{"EitherQuoteDelimits", u"['a\"b',\"c'd\"]", {{"[\"a\"b\",\"c'd\"]", ""}, kNothing}},
        Case{"UnknownEscapeKeepsTheCharacter", u"[\"\\q\"]", {{"[\"q\"]", ""}, kNothing}},
        // The four characters after "u" are passed over even when fewer are hexadecimal.
        Case{"ShortHexStillPassesOverFour",
             u"[\"\\u4x\"]",
             {{"[\"\\u0004\"]", "Missing ']': [\"\\u4x\"]\r\n"}, kNothing}},
        Case{"NoHexDigitGivesZero", u"[\"\\uzzzzA\"]", {{"[\"\\u0000A\"]", ""}, kNothing}},
        Case{"HexCutByEndOfText",
             u"{\"a\":\"\\u12",
             {{"{\"a\":\"\\u0012\"}", "Missing '}': {\"a\":\"\\u12\r\n"}, kNothing}},
        Case{"BackslashAtEndOfText",
             u"{\"a\":\"x\\",
             {{"{\"a\":\"x\"}", "Missing '}': {\"a\":\"x\\\r\n"}, kNothing}},
        Case{"UnclosedString",
             u"{'a':'open",
             {{"{\"a\":\"open\"}", "Missing '}': {'a':'open\r\n"}, kNothing}}),
    [](const auto& info) { return std::string(info.param.name); });

// Literals must be lower case and complete: a bad one in an array is reported once and yields
// false or empty, in an object its remaining text turns into a following key, and an upper-case
// one is handed to the number reader as a type mismatch. A number cut off by the end of the text
// is empty.
INSTANTIATE_TEST_SUITE_P(
    Scalars, ReadJsonCases,
    testing::Values(
        Case{"Literals", u"[true,false,null]", {{"[true,false,null]", ""}, kNothing}},
        Case{"Numbers", u"[0,-1.50,2e3,0.1]", {{"[0,-1.50,2000,0.1]", ""}, kNothing}},
        Case{"NumberAtEndOfTextIsEmpty", u"[1", {{"[~]", "Missing ']': [1\r\n"}, kNothing}},
        Case{"BadBooleanInArrayReportedOnce",
             u"[tru,1]",
             {{"[false,1]", "Invalid Boolean at position 2 : tru,1]\r\n"}, kNothing}},
        Case{"BadNullInArrayIsEmpty",
             u"[nul]",
             {{"[~]", "Invalid null value at position 2 : nul]\r\n"}, kNothing}},
        Case{"BadBooleanInObjectBecomesKey",
             u"{\"a\":tru}",
             {{"{\"a\":false,\"tru}\":~}",
               "Invalid Boolean at position 6 : tru}\r\nMissing '}': {\"a\":tru}\r\n"},
              kNothing}},
        Case{"BadNullInObject",
             u"{\"a\":nil,\"b\":1}",
             {{"{\"a\":~,\"nil,b\":1}", "Invalid null value at position 6 : nil,\"b\":1}\r\n"},
              kNothing}},
        Case{"UpperCaseLiteralGoesToNumber",
             u"[True]",
             {{"[]", "Type mismatch: True]\r\n"},
              {"{\"rue]\":~}", "Missing '}': [True]\r\n"},
              kNothing}}),
    [](const auto& info) { return std::string(info.param.name); });

// One failure writes one line per enclosing container and ends the read.
INSTANTIATE_TEST_SUITE_P(
    Failures, ReadJsonCases,
    testing::Values(
        Case{"MalformedNumberInObject", u"{\"a\":-}", {{"{}", "Type mismatch: a\r\n"}, kNothing}},
        Case{"OverflowInObject",
             u"{\"a\":99999999999999999999999999999999}",
             {{"{}", "Overflow: a\r\n"}, kNothing}},
        Case{"DuplicateKey",
             u"{\"a\":1 \"a\":2}",
             {{"{\"a\":1}", "Key is already present: a\r\n"}, kNothing}},
        Case{"DuplicateKeyHoldingContainer",
             u"{\"a\":1 \"a\":{\"b\":2}}",
             {{"{\"a\":1}", "Key is already present: a\r\n"}, kNothing}},
        Case{"WrongClosingBracket", u"[1,2}", {{"[1,2]", "Type mismatch: }\r\n"}, kNothing}},
        Case{"TrailingComma", u"[1,]", {{"[1]", "Type mismatch: ]\r\n"}, kNothing}},
        Case{"ElementLineQuotesTwentyCharacters",
             u"[-,\"abcdefghijklmnopqrstuvwxyz\"]",
             {{"[]", "Type mismatch: ,\"abcdefghijklmnopqr\r\n"},
              {"{}",
               "Invalid Key at position 32 : abcdefghijklmnopqrstuvwxyz\r\n"
               "Type mismatch: abcdefghijklmnopqrstuvwxyz\r\n"},
              kNothing}},
        Case{"OneLinePerEnclosingContainer",
             u"{\"a\":{\"b\":[x]}}",
             {{"{\"a\":{\"b\":[]}}",
               "Type mismatch: x]}}\r\nType mismatch: b\r\nType mismatch: a\r\n"},
              {"{\"]}}\":~}", "Missing '}': {\"a\":{\"b\":[x]}}\r\n"},
              kNothing}},
        Case{"MissingClosersQuoteTheLastTwentyCharacters",
             u"{\"list\":[1,2,3,4,5,6,7,8,9,10,11",
             {{"{\"list\":[1,2,3,4,5,6,7,8,9,10,~]}",
               "Missing ']': ,3,4,5,6,7,8,9,10,11\r\nMissing '}': ,3,4,5,6,7,8,9,10,11\r\n"},
              kNothing}}),
    [](const auto& info) { return std::string(info.param.name); });

// Depth is limited by memory only: each shape is read, written back and freed, closed and not.
struct Shape {
  // Used as the test suffix and by PrintTo.
  const char* name;
  std::u16string open, middle, close;  // one level's opening, the innermost value, its closing
};

void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.name; }

// Reserves the full size once; the cast keeps the multiplication in size_t, and times is expected
// to be non-negative.
std::u16string Repeat(const std::u16string& piece, int times) {
  std::u16string text;
  text.reserve(piece.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) text.append(piece);
  return text;
}

class ReadJsonDeepNesting : public testing::TestWithParam<Shape> {
 protected:
  // The close pieces have one or two characters, so Pieces divides evenly: 1,000,000 pieces for
  // Arrays and Objects, 500,000 for Mixed, each opening two levels.
  static constexpr int kDepth = 1'000'000;
  // Each piece opens as many levels as it has closing characters.
  static int Pieces() { return kDepth / static_cast<int>(GetParam().close.size()); }
};

TEST_P(ReadJsonDeepNesting, ClosedDocumentRoundTrips) {
  const Shape& shape = GetParam();
  // All openings, the innermost value, then all closings; for Arrays that is a million opening
  // brackets, 1, then a million closing ones.
  const std::u16string text =
      Repeat(shape.open, Pieces()) + shape.middle + Repeat(shape.close, Pieces());
  std::int64_t position = 1;
  std::optional<JsonValue> value = ReadJson(text, position);
  ASSERT_TRUE(value.has_value());
  EXPECT_TRUE(GetReadErrors().empty());
  // A complete read leaves the position one past the last character, consistent with one-based
  // positions.
  EXPECT_EQ(position, static_cast<std::int64_t>(text.size()) + 1);
  // Exact equality works because every shape is already in the writer's compact form, with no
  // blanks.
  EXPECT_TRUE(FormatJsonValue(*value) == text);
}

TEST_P(ReadJsonDeepNesting, UnclosedDocumentReportsEveryLevel) {
  const Shape& shape = GetParam();
  const std::u16string text = Repeat(shape.open, Pieces()) + shape.middle;
  std::int64_t position = 1;
  std::optional<JsonValue> value = ReadJson(text, position);
  ASSERT_TRUE(value.has_value());
  const std::u16string errors = GetReadErrors();
  // Every error line ends in LF, so counting LF counts lines; one per unclosed level gives kDepth
  // for each shape, including Mixed with its two levels per piece.
  EXPECT_EQ(static_cast<std::size_t>(std::count(errors.begin(), errors.end(), u'\n')),
            static_cast<std::size_t>(kDepth));
  // A number that runs into the end of the text is empty and writes nothing.
  const std::u16string innermost = shape.middle == u"1" ? u"" : shape.middle;
  // The returned tree still contains every level, so formatting it supplies all the missing
  // closers.
  EXPECT_TRUE(FormatJsonValue(*value) ==
              Repeat(shape.open, Pieces()) + innermost + Repeat(shape.close, Pieces()));
}

// Arrays only, objects only, and alternating array and object levels; Mixed uses null as the
// innermost value, so the empty-number rule does not apply to it.
INSTANTIATE_TEST_SUITE_P(MillionLevels, ReadJsonDeepNesting,
                         testing::Values(Shape{"Arrays", u"[", u"1", u"]"},
                                         Shape{"Objects", u"{\"a\":", u"1", u"}"},
                                         Shape{"Mixed", u"[{\"k\":", u"null", u"}]"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvalen::json
