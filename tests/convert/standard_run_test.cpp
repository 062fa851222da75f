// The conversion run's path for the standard formats: what reaches the disk, the reports, and
// the tags the elements format refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/conversion_run.h"
#include "platform/error_trap.h"
#include "support/fake_clock.h"
#include "support/fake_conversion_view.h"
#include "support/fault_file_system.h"
#include "support/temp_dir.h"
#include "support/xml_judge.h"

namespace korvalen {
namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

class StandardRunTest : public ::testing::Test {
 protected:
  StandardRunTest() {
    view_.text1 = dir_.MakeFolder("out");
    view_.format = XmlFormat::kElements;
  }

  Text Input(const std::string& relative, const std::string& bytes) {
    const Text path = dir_.WriteFile("in/" + relative, bytes);
    view_.entries.push_back(path);
    return path;
  }

  TempDir dir_;
  FakeConversionView view_;
  FakeClock clock_{1000.0, 0.25};
  FaultFileSystem fs_;
  Converter converter_{view_, fs_, clock_, 0.0};
};

TEST_F(StandardRunTest, InvalidInputIsReportedAndKeepsThePreviousOutput) {
  dir_.WriteFile("out/bad.xml", "previous");
  Input("bad.json", "{\"a\":1,\n  \"b\" 2}");
  Input("good.json", "{\"a\":[1]}");
  converter_.StartConverting();

  ASSERT_EQ(view_.reports.size(), 1u);
  EXPECT_EQ(
      view_.reports[0],
      FormatErrorReport(RuntimeError{kInvalidArgument, u"bad.json: line 2, column 7: expected ':'"},
                        kConversionLocation, kLabelConvertText));
  EXPECT_EQ(dir_.ReadFile("out/bad.xml"), "previous");
  EXPECT_EQ(dir_.ReadFile("out/good.xml"),
            std::string(kDeclaration) + "<XML><a><row>1</row></a></XML>\n");
  EXPECT_EQ(dir_.Names("out"), (std::vector<std::string>{"bad.xml", "good.xml"}));
  EXPECT_EQ(view_.messages.back(), u"Done.");
}

TEST_F(StandardRunTest, InputEncodingsAllGiveUtf8) {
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

TEST_F(StandardRunTest, ByteOrderMarkMakesBadBytesAnError) {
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
  converter_.StartConverting();
  EXPECT_EQ(view_.log,
            std::vector<std::string>{"message " + Utf8FromText(Text(kInvalidRootTagMessage))});
  view_.text2 = u"root";
  view_.log.clear();
  converter_.StartConverting();
  EXPECT_EQ(view_.log,
            std::vector<std::string>{"message " + Utf8FromText(Text(kInvalidArrayTagMessage))});
}

}  // namespace
}  // namespace korvalen
