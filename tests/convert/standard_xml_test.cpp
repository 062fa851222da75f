/*
 * Tests the streaming JSON-to-XML writer in both of its formats. The xpath output must decode back
 * to the input by the W3C json-to-xml rules. The elements output must be well-formed XML whose
 * tags come from keys turned into NCNames. Convert feeds a string source to WriteStandardXml in
 * blocks of a chosen size and gathers the sink's bytes together with the result, which holds any
 * error and a count of replaced characters. Hand-written tricky inputs and seeded random documents
 * are checked against a separate decoder, the judge, and against nlohmann's parser. Exact expected
 * outputs pin down the layout, the name encoding, the line and column of each error, and a nesting
 * a million levels deep.
 */
#include "convert/standard_xml.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "convert/xml_names.h"
#include "support/xml_judge.h"

namespace korvalen {
namespace {

struct Converted {
  std::string xml;
  StandardXmlResult result;
};

// Handed over one byte at a time, so every token crosses a block boundary somewhere.
Converted Convert(std::string_view json, XmlFormat format, bool tabs = false,
                  std::size_t piece = std::string_view::npos) {
  // piece is the block size the source hands out; the default npos passes the whole input as a
  // single block.
  json::StringByteSource source(json, piece);
  StringSink sink;
  StandardXmlOptions options;
  options.format = format;
  options.tabs = tabs;
  Converted converted;
  converted.result = WriteStandardXml(source, sink, options);
  converted.xml = sink.bytes();
  return converted;
}

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr std::string_view kNs = " xmlns=\"http://www.w3.org/2005/xpath-functions\"";

// Inputs that reach every branch of the writers: escapes of every kind, raw and escaped
// characters XML forbids, C1 controls, supplementary characters, empty containers, scalars
// at the top, duplicate keys, numbers in every form.
const std::vector<std::string> kTrickyInputs = {
    R"({"name":"Ann","tags":["x","y"],"n":1})",
    R"([{"id":1},{"id":2}])",
    R"({"a":{"x":1,"y":2},"b":3})",
    R"("\"\\\/\b\f\n\r\t\u0000\u001F\u007f\u0080\u009F\u00A0\uFFFE\uFFFF\uFFFD")",
    "\"raw \x7F \xC2\x80 \xC2\x9F \xC2\xA0 \xEF\xBF\xBE \xEF\xBF\xBF \xEF\xBF\xBD "
    "\xF0\x9F\x98\x80\"",
    R"({"\ud83d\ude00":"\uD83D\uDE00","k\\ey":"v\\al","a\"b":"&<>'\"","\u0041":"\u0025"})",
    R"({"":"","_":"_x","_x0041_":[],"1":{},"a:b":null,"a b":true,"-":false})",
    R"([0,-0,1.5,-2.50e+3,1E-7,123456789012345678901234567890,0.1e1])",
    R"({"a":1,"a":{"a":[1,{"a":2,"a":3}]}})",
    R"([[],{},[[]],[{}],"",null,true,false])",
    R"(  42  )",
    R"(null)",
    "{\"\\t\\n\":\"tab\\tline\\ncr\\r\"}",
    "\n\t[ 1 ,\r\n 2 ]\n",
    // Markup in bodies without escapes, in keys and in text, ASCII and not.
    "{\"a<b&c>\":\"x & y <b>\",\"k\":[\"<\",\">\",\"&amp;\",\"\xC3\xA9 > \xC3\xBC\"]}",
};

// Each tricky input is tried with and without TABs and whole or byte by byte, and the decoded
// document must equal nlohmann's parse of the same text.
TEST(StandardXmlTest, XpathReadsBackToTheInputByTheW3cRules) {
  for (const std::string& input : kTrickyInputs) {
    for (const bool tabs : {false, true}) {
      for (const std::size_t piece : {std::string_view::npos, std::size_t{1}}) {
        SCOPED_TRACE(input + (tabs ? " with TABs" : "") + (piece == 1 ? " by bytes" : ""));
        const Converted converted = Convert(input, XmlFormat::kXpath, tabs, piece);
        // The streamed message is only built when the assertion fails, that is when error holds a
        // value, so the dereference needs it set.
        ASSERT_FALSE(converted.result.error) << converted.result.error->Describe();
        judge::XpathDecoder decoder;
        const auto decoded = decoder.Decode(converted.xml);
        ASSERT_TRUE(decoded) << decoder.why << "\n" << converted.xml;
        EXPECT_EQ(*decoded, nlohmann::json::parse(input));
      }
    }
  }
}

TEST(StandardXmlTest, ElementsOutputIsWellFormedXml) {
  for (const std::string& input : kTrickyInputs) {
    for (const bool tabs : {false, true}) {
      SCOPED_TRACE(input);
      // Elements output is always fed byte by byte here, the harder case for tokens split across
      // blocks.
      const Converted converted = Convert(input, XmlFormat::kElements, tabs, 1);
      ASSERT_FALSE(converted.result.error);
      EXPECT_TRUE(judge::IsWellFormedXml(converted.xml)) << converted.xml;
    }
  }
}

// Documents of random shape, nesting and text, checked the same way.
std::string RandomString(std::mt19937& random) {
  // Each piece is already valid inside a JSON string: escapes, a surrogate pair escape, multibyte
  // UTF-8, markup, "]]>", a control escape, a C1 control and a colon. Any joined sequence
  // therefore stays valid JSON.
  static const std::vector<std::string> pieces = {"a",
                                                  "Z",
                                                  " ",
                                                  "_x",
                                                  "\\\"",
                                                  "\\\\",
                                                  "\\n",
                                                  "\\u00e9",
                                                  "\\ud834\\udd1e",
                                                  "\xC3\xA9",
                                                  "\xE6\x97\xA5",
                                                  "\xF0\x9F\x98\x80",
                                                  "&",
                                                  "<",
                                                  ">",
                                                  "]]>",
                                                  "\\u0007",
                                                  "\xC2\x85",
                                                  ":"};
  std::string text = "\"";
  // Between 0 and 7 pieces, so empty strings occur too.
  const int count = static_cast<int>(random() % 8);
  for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
  return text + "\"";
}

std::string RandomValue(std::mt19937& random, int depth) {
  // Below depth 6 the kinds 0 to 6 include containers, 4 and 5 for objects and 6 for arrays, so
  // objects come twice as often as arrays. From depth 6 only scalars 0 to 3 are drawn, which ends
  // the nesting.
  const int kind = static_cast<int>(random() % (depth < 6 ? 7 : 4));
  switch (kind) {
    case 0:
      return RandomString(random);
    case 1: {
      static const std::vector<std::string> numbers = {"0", "-1", "3.25", "1e5", "-0.5E-3", "77"};
      return numbers[random() % numbers.size()];
    }
    case 2:
      return random() % 2 ? "true" : "false";
    case 3:
      return "null";
    case 4:
    case 5: {
      std::string object = "{";
      const int count = static_cast<int>(random() % 4);
      for (int i = 0; i < count; ++i) {
        if (i > 0) object += ",";
        object += RandomString(random) + ":" + RandomValue(random, depth + 1);
      }
      return object + "}";
    }
    default: {
      std::string array = "[";
      const int count = static_cast<int>(random() % 4);
      for (int i = 0; i < count; ++i) {
        if (i > 0) array += ",";
        array += RandomValue(random, depth + 1);
      }
      return array + "]";
    }
  }
}

TEST(StandardXmlTest, GeneratedDocumentsReadBackEqual) {
  // A fixed seed makes every run produce the same 120 documents, so a failure repeats.
  std::mt19937 random(20261213);
  for (int n = 0; n < 120; ++n) {
    const std::string input = RandomValue(random, 0);
    SCOPED_TRACE(input);
    // TABs alternate and the block sizes cycle from 1 to 5; the elements check below uses the
    // opposite TAB setting.
    const Converted xpath = Convert(input, XmlFormat::kXpath, n % 2 == 0, 1 + n % 5);
    judge::XpathDecoder decoder;
    const auto decoded = decoder.Decode(xpath.xml);
    ASSERT_TRUE(decoded) << decoder.why << "\n" << xpath.xml;
    EXPECT_EQ(*decoded, nlohmann::json::parse(input));
    EXPECT_TRUE(judge::IsWellFormedXml(Convert(input, XmlFormat::kElements, n % 2 == 1).xml));
  }
}

// nlohmann refuses lone surrogates, so these are compared with the expected document.
TEST(StandardXmlTest, LoneSurrogatesStayEscapesInXpathAndBecomeReplacementsInElements) {
  const std::string input = R"({"\udc00":["\ud800","x\uDBFFy"]})";
  const Converted xpath = Convert(input, XmlFormat::kXpath);
  // Xpath keeps each lone surrogate as its escape and marks it with escaped or escaped-key, so the
  // text reads back unchanged.
  EXPECT_EQ(xpath.xml, std::string(kDeclaration) + "<map" + std::string(kNs) +
                           R"(><array key="\uDC00" escaped-key="true">)"
                           R"(<string escaped="true">\uD800</string>)"
                           R"(<string escaped="true">x\uDBFFy</string></array></map>)" +
                           "\n");
  EXPECT_TRUE(judge::IsWellFormedXml(xpath.xml));

  const Converted elements = Convert(input, XmlFormat::kElements);
  // Elements turns the lone key into the name _xDC00_ and each lone value half into U+FFFD (EF BF
  // BD).
  EXPECT_EQ(elements.xml, std::string(kDeclaration) +
                              "<XML><_xDC00_><row>\xEF\xBF\xBD</row><row>x\xEF\xBF\xBDy</row>"
                              "</_xDC00_></XML>\n");
  // Three lone halves appear, but only the two in values count as replaced; the key is encoded
  // into its name, not replaced.
  EXPECT_EQ(elements.result.replaced, 2u);
}

TEST(StandardXmlTest, ElementsLayoutWithAndWithoutTabs) {
  const std::string input = R"({"name":"Ann","tags":["x"],"e":{},"n":null,"o":{"k":1.50}})";
  // With TABs each element sits on its own line, indented one TAB per depth. An empty object gives
  // start and end tags, null gives an empty element, and 1.50 keeps the digits as written.
  EXPECT_EQ(Convert(input, XmlFormat::kElements, true).xml,
            std::string(kDeclaration) +
                "<XML>\n\t<name>Ann</name>\n\t<tags>\n\t\t<row>x</row>\n\t</tags>\n\t<e></e>\n"
                "\t<n/>\n\t<o>\n\t\t<k>1.50</k>\n\t</o>\n</XML>\n");
  EXPECT_EQ(Convert(input, XmlFormat::kElements, false).xml,
            std::string(kDeclaration) +
                "<XML><name>Ann</name><tags><row>x</row></tags><e></e><n/><o><k>1.50</k></o>"
                "</XML>\n");
  EXPECT_EQ(Convert("[[1,2],\"a\\u0000\\r&\"]", XmlFormat::kElements).xml,
            std::string(kDeclaration) +
                "<XML><row><row>1</row><row>2</row></row><row>a\xEF\xBF\xBD&#xD;&amp;</row>"
                "</XML>\n");
  // A scalar at the top becomes the root element's text.
  EXPECT_EQ(Convert("\"top\"", XmlFormat::kElements).xml,
            std::string(kDeclaration) + "<XML>top</XML>\n");
}

// Each end tag names what its start tag named, however the names came: plain, encoded, longer
// than a tag written in one piece, and the array tag again after an inner container closes.
TEST(StandardXmlTest, ElementsEndTagsMatchTheirStartTags) {
  const std::string long_name(5000, 'n');
  const std::string input = "{\"k\":[{\"a\":{\"b\":[]}},[1],2],\"" + long_name +
                            "\":{\"x\":[{\"y\":1}]},\"_x\":{\"z\":[null]}}";
  const std::string expected = std::string(kDeclaration) +
                               "<XML><k><row><a><b></b></a></row><row><row>1</row></row>"
                               "<row>2</row></k><" +
                               long_name + "><x><row><y>1</y></row></x></" + long_name +
                               "><_x005F_x><z><row/></z></_x005F_x></XML>\n";
  // Whole input and blocks of 7 bytes must give the same output, so a long name cut across blocks
  // still ends with the same tag.
  for (const std::size_t piece : {std::string_view::npos, std::size_t{7}}) {
    EXPECT_EQ(Convert(input, XmlFormat::kElements, false, piece).xml, expected) << piece;
  }
}

TEST(StandardXmlTest, KeysBecomeNamesOneToOne) {
  struct Case {
    std::string body;  // as written between the quotes
    std::string name;
  };
  // Each case is a key as written in JSON and the name it must become. A name cannot start with a
  // digit or hyphen, so "1a" becomes _x0031_a. A leading _x is escaped as _x005F_x so that no key
  // can copy an encoded name, and the empty key becomes _x_.
  const std::vector<Case> cases = {
      {"name", "name"},
      {"", "_x_"},
      {"_", "_"},
      {"_x", "_x005F_x"},
      {"_x0041_", "_x005F_x0041_"},
      {"a_b", "a_b"},
      {"1a", "_x0031_a"},
      {"a1.-", "a1.-"},
      {"-a", "_x002D_a"},
      {"a:b", "a_x003A_b"},
      {"a b", "a_x0020_b"},
      {"\\u0001", "_x0001_"},
      {"\\ud800", "_xD800_"},
      {"\\ud83d\\ude00", "_x1F600_"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"\\u00e9", "\xC3\xA9"},
      {"\\u005f\\u0078", "_x005F_x"},
  };
  std::set<std::string> names;
  for (const Case& c : cases) {
    std::string name;
    AppendKeyName(c.body, name);
    EXPECT_EQ(name, c.name) << c.body;
    // The last case spells "_x" through escapes and so rightly gives the same name as the "_x"
    // case; it is left out of the uniqueness check.
    if (c.body != "\\u005f\\u0078") {
      EXPECT_TRUE(names.insert(name).second) << name;
    }
    EXPECT_TRUE(IsNcName(name)) << name;
  }
}

TEST(StandardXmlTest, TagsMustBeNcNames) {
  // Non-ASCII letters are allowed; an empty name, a leading digit or hyphen, a colon, a space,
  // markup and the invalid byte FF are not.
  for (const std::string good : {"XML", "row", "_a", "a.b-c1", "\xC3\xA9l\xC3\xA9ment"}) {
    EXPECT_TRUE(IsNcName(good)) << good;
  }
  for (const std::string bad : {"", "1x", "a:b", "a b", "-a", "<a>", "\xFF"}) {
    EXPECT_FALSE(IsNcName(bad)) << bad;
  }
}

TEST(StandardXmlTest, InvalidJsonNamesLineColumnAndWhatWasExpected) {
  struct Case {
    std::string input;
    std::string description;
  };
  const auto repeat = [](std::string_view text, int count) {
    std::string repeated;
    for (int i = 0; i < count; ++i) repeated += text;
    return repeated;
  };
  // Columns count characters, not bytes. In `{"a":1,}` the } sits at column 8, and in `["éé" x]`
  // the x sits at column 7 even though each é takes two bytes.
  const std::vector<Case> cases = {
      {"", "line 1, column 1: expected a value"},
      {"{\"a\":1,\n  \"b\":2,\n  \"c\" 3}", "line 3, column 7: expected ':'"},
      {"{\"a\":1 \"b\":2}", "line 1, column 8: expected ',' or '}'"},
      {"[1,2", "line 1, column 5: expected ',' or ']'"},
      {"[1,]", "line 1, column 4: expected a value"},
      {"{\"a\":1,}", "line 1, column 8: expected '\"'"},
      {"{1:2}", "line 1, column 2: expected '\"' or '}'"},
      {"[\"\xC3\xA9\xC3\xA9\" x]", "line 1, column 7: expected ',' or ']'"},
      {"[01]", "line 1, column 3: expected ',' or ']'"},
      {"[-]", "line 1, column 3: expected a digit"},
      {"[1.]", "line 1, column 4: expected a digit"},
      {"[1e+]", "line 1, column 5: expected a digit"},
      {"[tru]", "line 1, column 5: expected 'true'"},
      {"[\"a\\x\"]", "line 1, column 5: expected an escape: one of \" \\ / b f n r t u"},
      {"[\"\\u12G4\"]", "line 1, column 7: expected a hexadecimal digit"},
      {"[\"a\tb\"]", "line 1, column 4: expected an escape for the control character"},
      {"[\"abc", "line 1, column 6: expected '\"' to end the string"},
      {"{} {}", "line 1, column 4: expected the end of the input"},
      {"// comment\n{}", "line 1, column 1: expected a value"},
      {"[\"\xE9\"]", "line 1, column 3: expected UTF-8 text"},
      // Columns count characters across blocks of mixed text, and an ill-formed sequence is
      // found where it starts, also after well-formed ones in the same block.
      {"[\"" + repeat("\xC3\xA9", 20) + "\" x]", "line 1, column 25: expected ',' or ']'"},
      {"[\"\xD0\xBC\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 \xE6\x9D\xB1\xE4\xBA\xAC "
       "\xF0\x9F\x98\x80 \xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 ok\" x]",
       "line 1, column 23: expected ',' or ']'"},
      {"[\"\xC3\xA9\xC3\xA9\xED\xA0\x80\"]", "line 1, column 5: expected UTF-8 text"},
      {"[\"\xC3\xA9\xE4\xB8\"]", "line 1, column 4: expected UTF-8 text"},
      {"[\"" + repeat("\xC3\xA9", 10) + "\xE0\x80\x80\"]",
       "line 1, column 13: expected UTF-8 text"},
      {"[\"" + repeat("\xC3\xA9", 7) + "\xF4\x90\x80\x80\"]",
       "line 1, column 10: expected UTF-8 text"},
  };
  for (const Case& c : cases) {
    // The same description is required from both formats and both block sizes, so how an error is
    // found and placed does not depend on either.
    for (const XmlFormat format : {XmlFormat::kElements, XmlFormat::kXpath}) {
      for (const std::size_t piece : {std::string_view::npos, std::size_t{1}}) {
        const Converted converted = Convert(c.input, format, true, piece);
        ASSERT_TRUE(converted.result.error) << c.input;
        EXPECT_EQ(converted.result.error->Describe(), c.description) << c.input;
      }
    }
  }
}

TEST(StandardXmlTest, DeepNestingWithoutTabsNeedsNoRecursion) {
  constexpr int kDepth = 1'000'000;
  const std::string input = std::string(kDepth, '[') + std::string(kDepth, ']');
  // The sink only counts bytes, so the roughly 11 million bytes of output are never stored.
  CountingSink sink;
  json::StringByteSource source(input);
  StandardXmlOptions options;
  options.format = XmlFormat::kElements;
  options.tabs = false;
  // At a million levels, a writer that recursed once per level could not be relied on to keep
  // within the stack.
  const StandardXmlResult result = WriteStandardXml(source, sink, options);
  ASSERT_FALSE(result.error);
  // <XML></XML> around 999,999 <row></row>, declaration and final line break.
  EXPECT_EQ(sink.count(), kDeclaration.size() + 11 + 11u * (kDepth - 1) + 1);
}

}  // namespace
}  // namespace korvalen
