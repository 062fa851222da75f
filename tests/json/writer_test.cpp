/*
 * Checks the compact text that FormatJsonValue writes and the escaping that EscapeJsonString
 * applies. Object, Array and Number build values from literals. Each FormatCase pairs a value with
 * its expected text and is named both by PrintTo and by the suite's name generator, so a failure
 * points to its case. The cases show that an empty value writes nothing, even as a member or an
 * element. They also show that decimals keep their scale and lose any exponent, that members come
 * out in insertion order and that keys are written unescaped.
 */
#include "json/writer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace korvalen::json {
namespace {

// Members are added in the listed order; a repeated key would make Add throw.
JsonValue Object(std::initializer_list<std::pair<std::u16string, JsonValue>> members) {
  auto dictionary = std::make_shared<Dictionary>();
  for (const auto& [key, value] : members) dictionary->Add(key, value);
  return JsonValue(std::move(dictionary));
}

JsonValue Array(std::initializer_list<JsonValue> items) {
  auto collection = std::make_shared<Collection>();
  for (const JsonValue& item : items) collection->Add(item);
  return JsonValue(std::move(collection));
}

JsonValue Number(std::u16string_view text) { return JsonValue(Decimal::Parse(text)); }

struct FormatCase {
  const char* name;
  JsonValue value;
  std::u16string text;
};

// Lets gtest print a case by its name instead of by its contents.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class FormatJsonValueCases : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatJsonValueCases, WritesCompactText) {
  EXPECT_TRUE(FormatJsonValue(GetParam().value) == GetParam().text) << GetParam().name;
}

// The last argument names each instance after its case, so case names must be unique and valid as
// test names.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatJsonValueCases,
    testing::Values(
        FormatCase{"Null", JsonValue(Null{}), u"null"},
        FormatCase{"True", JsonValue(true), u"true"},
        FormatCase{"False", JsonValue(false), u"false"},
        FormatCase{"EmptyWritesNothing", JsonValue(), u""},
        FormatCase{"DecimalKeepsItsScale", Number(u"-12.50"), u"-12.50"},
        FormatCase{"DecimalHasNoExponent", Number(u"1e3"), u"1000"},
        FormatCase{"Text", JsonValue(u"a \"q\" \\ /"), u"\"a \\\"q\\\" \\\\ \\/\""},
        FormatCase{"EmptyContainers", Array({Object({}), Array({})}), u"[{},[]]"},
        FormatCase{"ObjectHoldingEmptyArray", Object({{u"k", Array({})}}), u"{\"k\":[]}"},
        FormatCase{"MembersInInsertionOrder",
                   Object({{u"z", Number(u"1")}, {u"a", JsonValue(u"x")}, {u"", JsonValue()}}),
                   u"{\"z\":1,\"a\":\"x\",\"\":}"},
        FormatCase{"EmptyMemberBeforeNext",
                   Object({{u"a", JsonValue()}, {u"b", JsonValue(Null{})}}),
                   u"{\"a\":,\"b\":null}"},
        FormatCase{"EmptyElements", Array({JsonValue(), JsonValue()}), u"[,]"},
        FormatCase{"KeysAreNotEscaped", Object({{u"q\"b\\s/", JsonValue(true)}}),
                   u"{\"q\"b\\s/\":true}"},
        FormatCase{
            "Nested",
            Array({Object({{u"a", Array({Number(u"0.1"), JsonValue(false)})}}), JsonValue(u"\n")}),
            u"[{\"a\":[0.1,false]},\"\\n\"]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EscapeJsonString, EscapesByTheTableAndHexForTheRest) {
  const struct {
    std::u16string text;
    std::u16string escaped;
  } cases[] = {
      {u"", u""},
      {u" ~AZaz09", u" ~AZaz09"},
      {u"\"\\/", u"\\\"\\\\\\/"},
      {u"\b\f\n\r\t", u"\\b\\f\\n\\r\\t"},
      {std::u16string(1, u'\0'), u"\\u0000"},
      {u"\x1f\x7f", u"\\u001F\\u007F"},
      {u"\u00e9", u"\\u00E9"},
      {u"\uffff\u8000\u7fff", u"\\uFFFF\\u8000\\u7FFF"},
      {u"x\u00e9y\tz", u"x\\u00E9y\\tz"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(EscapeJsonString(c.text) == c.escaped) << testing::PrintToString(c.escaped);
  }
}

// The test binary runs under a locale whose decimal separator is ",".
TEST(FormatJsonValueNumbers, NeverCarryAComma) {
  // A fraction, a negative fraction, a large integer and an exponent form; none may come out with
  // a comma, and each must still contain digits.
  for (const char16_t* text : {u"0.5", u"-3.25", u"79228162514264337593543950335", u"1e-5"}) {
    const std::u16string written = FormatJsonValue(Number(text));
    EXPECT_EQ(written.find(u','), std::u16string::npos);
    EXPECT_NE(written.find_first_of(u"0123456789"), std::u16string::npos);
  }
}

}  // namespace
}  // namespace korvalen::json
