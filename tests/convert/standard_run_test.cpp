// The conversion run's path for the standard formats: what reaches the disk, the reports, and
// the tags the elements format refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/conversion_run.h"
#include "platform/error_trap.h"
#include "support/conversion_run_fixture.h"
#include "support/xml_judge.h"

namespace korvalen {
namespace {

// Every written output starts with this declaration, so each expected output below is this plus
// the body and a final line break.
constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

class StandardRunTest : public ConversionRunFixture {
 protected:
  // The fixture's view starts in the elements format, so each test here converts to elements
  // unless it switches the format itself.
  StandardRunTest() { view_.format = XmlFormat::kElements; }
};

TEST_F(StandardRunTest, InvalidInputIsReportedAndKeepsThePreviousOutput) {
  dir_.WriteFile("out/bad.xml", "previous");
  // The second line is `  "b" 2}`: two spaces, the quoted b at columns 3 to 5, a space, then 2 at
  // column 7 where ':' belongs, which gives the column in the expected report.
  Input("bad.json", "{\"a\":1,\n  \"b\" 2}");
  Input("good.json", "{\"a\":[1]}");
  converter_.StartConverting();

  // Only the bad file is reported; the run goes on and converts the good one after it.
  ASSERT_EQ(view_.reports.size(), 1u);
  EXPECT_EQ(
      view_.reports[0],
      FormatErrorReport(RuntimeError{kInvalidArgument, u"bad.json: line 2, column 7: expected ':'"},
                        kConversionLocation, kLabelConvertText));
  // A file that fails to convert leaves its existing output as it was instead of emptying or
  // removing it.
  EXPECT_EQ(dir_.ReadFile("out/bad.xml"), "previous");
  EXPECT_EQ(dir_.ReadFile("out/good.xml"),
            std::string(kDeclaration) + "<XML><a><row>1</row></a></XML>\n");
  // The output folder holds exactly one file per input and nothing left over from writing.
  EXPECT_EQ(dir_.Names("out"), (std::vector<std::string>{"bad.xml", "good.xml"}));
  EXPECT_EQ(view_.messages.back(), u"Done.");
}

TEST_F(StandardRunTest, AnInputThatChangedWhileItWasReadKeepsThePreviousOutput) {
  dir_.WriteFile("out/moving.xml", "previous");
  // Input returns the path it wrote, and ChangeWhileRead marks that path so its content changes
  // during the read.
  fs_.ChangeWhileRead(Input("moving.json", "{\"a\":1}"));
  Input("still.json", "{\"a\":2}");
  converter_.StartConverting();
  ASSERT_EQ(view_.reports.size(), 1u);
  EXPECT_NE(view_.reports[0].find(u"The input changed while it was read, so it was not converted"),
            Text::npos)
      << Utf8FromText(view_.reports[0]);
  EXPECT_EQ(dir_.ReadFile("out/moving.xml"), "previous");
  EXPECT_EQ(dir_.ReadFile("out/still.xml"), std::string(kDeclaration) + "<XML><a>2</a></XML>\n");
  EXPECT_EQ(dir_.Names("out"), (std::vector<std::string>{"moving.xml", "still.xml"}));
}

TEST_F(StandardRunTest, InputEncodingsAllGiveUtf8) {
  // Three byte forms of é (UTF-8 with a mark, UTF-8 without, the single byte E9) must all come out
  // as the UTF-8 bytes C3 A9.
  const std::string expected = std::string(kDeclaration) + "<XML><row>caf\xC3\xA9</row></XML>\n";
  Input("bom.json", "\xEF\xBB\xBF[\"caf\xC3\xA9\"]");
  Input("utf8.json", "[\"caf\xC3\xA9\"]");
  Input("ansi.json", "[\"caf\xE9\"]");  // not UTF-8, so Windows-1252
  converter_.StartConverting();
  EXPECT_TRUE(view_.reports.empty());
  for (const char* name : {"out/bom.xml", "out/utf8.xml", "out/ansi.xml"}) {
    EXPECT_EQ(dir_.ReadFile(name), expected) << name;
  }
}

// UTF-16 text with its byte order mark, from code units.
std::string Utf16(std::u16string_view units, bool little) {
  // The mark comes first: FF FE for little-endian, FE FF for big-endian. Each unit then follows in
  // that order, so é (00E9) gives E9 00 or 00 E9.
  std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : units) {
    const char lo = static_cast<char>(unit & 0xFF);
    const char hi = static_cast<char>(unit >> 8);
    bytes += little ? std::string{lo, hi} : std::string{hi, lo};
  }
  return bytes;
}

TEST_F(StandardRunTest, Utf16InputsWithTheirMarkGiveUtf8AndLoneHalvesBecomeReplacements) {
  // The emoji is a surrogate pair, two code units, and must come out as the four UTF-8 bytes F0 9F
  // 98 80.
  const std::u16string json = u"[\"caf\u00E9 \U0001F600\"]";
  Input("le.json", Utf16(json, true));
  Input("be.json", Utf16(json, false));
  // A lone first half, then an odd last byte.
  Input("lone.json", Utf16(u"[\"a\xD800\"]", true) + "x");
  converter_.StartConverting();
  ASSERT_EQ(view_.reports.size(), 1u);
  // Column 7 traced: [ at 1, the quote at 2, a at 3, the replaced lone half at 4, the quote at 5,
  // ] at 6, and the replacement for the odd byte at 7.
  EXPECT_NE(view_.reports[0].find(u"lone.json: line 1, column 7: expected the end of the input"),
            Text::npos)
      << Utf8FromText(view_.reports[0]);
  const std::string expected =
      std::string(kDeclaration) + "<XML><row>caf\xC3\xA9 \xF0\x9F\x98\x80</row></XML>\n";
  EXPECT_EQ(dir_.ReadFile("out/le.xml"), expected);
  EXPECT_EQ(dir_.ReadFile("out/be.xml"), expected);
  // The odd byte is replaced after the closing bracket, where the strict reader refuses it.
  EXPECT_FALSE(dir_.Exists("out/lone.xml"));
  // Outcomes follow the input order, so index 2 is lone.json.
  ASSERT_EQ(view_.outcomes.size(), 3u);
  EXPECT_EQ(view_.outcomes[2].result, FileResult::kFailed);
}

TEST_F(StandardRunTest, TheEncodingChoiceReplacesTheGuess) {
  Input("utf8.json", "[\"caf\xC3\xA9\"]");
  Input("ansi.json", "[\"caf\xE9\"]");
  // With Windows-1252 forced, the UTF-8 bytes C3 A9 read as two characters, Ã and ©, which are
  // written back as C3 83 C2 A9.
  Converter windows(view_, fs_, clock_, 0.0, EncodingChoice::kWindows1252);
  windows.StartConverting();
  EXPECT_EQ(dir_.ReadFile("out/utf8.xml"),
            std::string(kDeclaration) + "<XML><row>caf\xC3\x83\xC2\xA9</row></XML>\n");
  // With UTF-8 forced, the lone byte E9 fails at column 6: [ at 1, the quote at 2, c, a, f at 3 to
  // 5.
  Converter utf8(view_, fs_, clock_, 0.0, EncodingChoice::kUtf8);
  utf8.StartConverting();
  EXPECT_NE(view_.reports.back().find(u"ansi.json: line 1, column 6: expected UTF-8 text"),
            Text::npos);
}

TEST_F(StandardRunTest, ByteOrderMarkMakesBadBytesAnError) {
  // Behind a UTF-8 mark there is no fallback to Windows-1252: the invalid byte is an error and no
  // output is written.
  Input("bom.json", "\xEF\xBB\xBF[\"caf\xE9\"]");
  converter_.StartConverting();
  ASSERT_EQ(view_.reports.size(), 1u);
  EXPECT_NE(view_.reports[0].find(u"bom.json: line 1, column 6: expected UTF-8 text"), Text::npos);
  EXPECT_FALSE(dir_.Exists("out/bom.xml"));
}

TEST_F(StandardRunTest, ReplacedCharactersAreNoted) {
  const Text path = Input("c.json", "[\"a\\u0001b\\ud800\"]");
  converter_.StartConverting();
  EXPECT_TRUE(judge::IsWellFormedXml(dir_.ReadFile("out/c.xml")));
  EXPECT_NE(std::find(view_.log.begin(), view_.log.end(), "replaced " + Utf8FromText(path) + " 2"),
            view_.log.end());
}

TEST_F(StandardRunTest, XpathIgnoresTheTagsAndElementsRefusesNamesThatAreNotXml) {
  // "1 root" starts with a digit and holds a space, and "a:b" holds a colon, so neither is a valid
  // NCName tag.
  view_.text2 = u"1 root";
  view_.text3 = u"a:b";
  Input("a.json", "{\"k\":true}");
  view_.format = XmlFormat::kXpath;
  converter_.StartConverting();
  EXPECT_EQ(dir_.ReadFile("out/a.xml"), std::string(kDeclaration) +
                                            "<map xmlns=\"http://www.w3.org/2005/xpath-functions\">"
                                            "<boolean key=\"k\">true</boolean></map>\n");

  view_.log.clear();
  view_.format = XmlFormat::kElements;
  // Elements checks the root tag before converting anything, so the log holds only the refusal
  // message.
  converter_.StartConverting();
  EXPECT_EQ(view_.log,
            std::vector<std::string>{"message " + Utf8FromText(Text(kInvalidRootTagMessage))});
  // Once the root tag is valid, the array tag is checked next and refused in the same way.
  view_.text2 = u"root";
  view_.log.clear();
  converter_.StartConverting();
  EXPECT_EQ(view_.log,
            std::vector<std::string>{"message " + Utf8FromText(Text(kInvalidArrayTagMessage))});
}

}  // namespace
}  // namespace korvalen
