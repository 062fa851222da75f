#include "convert/conversion_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "convert/text_input.h"
#include "convert/xml_emit.h"
#include "platform/error_trap.h"
#include "support/fake_clock.h"
#include "support/fake_conversion_view.h"
#include "support/fault_file_system.h"
#include "support/temp_dir.h"

namespace korvalen {
namespace {

using Lines = std::vector<std::string>;

// A whole output file: declaration, root element around `body`, every line ended by CR LF.
std::string Xml(std::initializer_list<std::string> body, const std::string& root = "XML") {
  std::string xml = "<?xml version=\"1.0\"?>\r\n<" + root + ">\r\n";
  for (const std::string& line : body) xml += line + "\r\n";
  return xml + "</" + root + ">\r\n";
}

Text Report(int number, const Text& description, int label) {
  return FormatErrorReport(RuntimeError{number, description}, kConversionLocation, label);
}

class ConversionRunTest : public ::testing::Test {
 protected:
  ConversionRunTest() {
    view_.text1 = dir_.MakeFolder("out");
    view_.option1 = true;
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

TEST_F(ConversionRunTest, EmptyListShowsOnlyNoFilesAdded) {
  converter_.StartConverting();
  EXPECT_EQ(view_.log, Lines{"message No files added."});
  EXPECT_FALSE(converter_.ConversionBusy());
}

TEST_F(ConversionRunTest, MissingOutputFolderMattersOnlyWhenSavingToIt) {
  const Text file = dir_.WriteFile("plain.txt", "x");
  for (const Text& folder_text : {Text(), file, dir_.Path("missing")}) {
    SCOPED_TRACE(Utf8FromText(folder_text));
    FakeConversionView view;
    view.entries = {dir_.WriteFile("in/a.json", "{\"k\":1}")};
    view.text1 = folder_text;
    Converter converter(view, fs_, clock_, 0.0);
    converter.StartConverting();
    EXPECT_EQ(view.log, Lines{"message Folder does not exist. Please select another folder."});
    EXPECT_FALSE(converter.ConversionBusy());

    view.log.clear();
    view.option1 = false;
    view.option2 = true;
    converter.StartConverting();
    EXPECT_EQ(view.messages.back(), u"Done.");
    EXPECT_EQ(dir_.ReadFile("in/a.xml"), Xml({"<k>1</k>"}));
  }
}

TEST_F(ConversionRunTest, SavesIntoTheOutputFolderOrBesideTheSource) {
  Input("person.json", "{\"name\":\"Ann\",\"age\":30}");
  view_.text1 += u"/";  // a trailing separator gives no doubled one
  view_.check1 = true;
  converter_.StartConverting();
  EXPECT_EQ(dir_.ReadFile("out/person.xml"), Xml({"\t<name>Ann</name>", "\t<age>30</age>"}));
  EXPECT_FALSE(dir_.Exists("in/person.xml"));

  view_.option1 = false;
  view_.option2 = true;
  view_.check1 = false;
  converter_.StartConverting();
  EXPECT_EQ(dir_.ReadFile("in/person.xml"), Xml({"<name>Ann</name>", "<age>30</age>"}));
  EXPECT_TRUE(view_.reports.empty());
}

TEST(OutputPathForTest, NamesTheResultAfterTheInput) {
  constexpr PathStyle kPosix = PathStyle::kPosix;
  constexpr PathStyle kWindows = PathStyle::kWindows;
  struct Case {
    const char* name;
    PathStyle style;
    Text input;
    bool option1;
    bool option2;
    Text text1;
    Text expected;
  } cases[] = {
      {"last extension only", kPosix, u"/in/data.final.json", false, true, u"",
       u"/in/data.final.xml"},
      {"no extension", kPosix, u"/in/README", false, true, u"", u"/in/README.xml"},
      {"dot name", kPosix, u"/in/.json", false, true, u"", u"/in/.json.xml"},
      {"folder with separator", kPosix, u"/in/a.json", true, false, u"/out/", u"/out/a.xml"},
      {"folder without separator", kPosix, u"/in/a.json", true, false, u"/out", u"/out/a.xml"},
      {"option1 wins", kPosix, u"/in/a.json", true, true, u"/out", u"/out/a.xml"},
      {"neither option", kPosix, u"/in/a.json", false, false, u"/out", u"a.xml"},
      {"bare name stays beside itself", kPosix, u"a.json", false, true, u"", u"a.xml"},
      {"windows beside", kWindows, u"C:\\in\\data.final.json", false, true, u"",
       u"C:\\in\\data.final.xml"},
      {"windows folder", kWindows, u"C:\\in\\a.json", true, false, u"C:\\out\\", u"C:\\out\\a.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConversionView view;
    view.option1 = c.option1;
    view.option2 = c.option2;
    view.text1 = c.text1;
    EXPECT_EQ(OutputPathFor(view, c.input, c.style), c.expected);
  }
}

TEST_F(ConversionRunTest, ShowsProgressAndHourglassInOrder) {
  Input("a.json", "{\"k\":1}");
  Input("b.json", "{\"k\":2}");
  Converter pausing(view_, fs_, clock_, 0.5);  // readings 0.25 apart: one pass of events
  pausing.StartConverting();
  EXPECT_EQ(view_.log, (Lines{"pointer 11", "progress 50", "caption Processing: a.json", "events",
                              "events", "events", "progress 100",  //
                              "pointer 11", "progress 100", "caption Processing: b.json", "events",
                              "events", "events", "progress 100",  //
                              "pointer 0", "progress 0", "caption Progress Bar", "message Done."}));
  EXPECT_EQ(view_.pointer, WindowPointer::kDefault);
  EXPECT_FALSE(pausing.ConversionBusy());
}

TEST_F(ConversionRunTest, ChangesDuringARunApplyToLaterFilesButNotToTheTags) {
  Input("a.json", "{\"k\":1}");
  Input("b.json", "{\"k\":2}");
  bool changed = false;
  view_.on_events = [&] {
    if (changed) return;
    changed = true;
    view_.check1 = true;
    view_.text2 = u"Other";
    view_.entries.push_back(dir_.WriteFile("in/late.json", "{}"));
  };
  converter_.StartConverting();
  EXPECT_EQ(dir_.ReadFile("out/a.xml"), Xml({"\t<k>1</k>"}));
  EXPECT_EQ(dir_.ReadFile("out/b.xml"), Xml({"\t<k>2</k>"}));
  EXPECT_FALSE(dir_.Exists("out/late.xml"));  // added after the count was taken
  EXPECT_EQ(view_.log[1], "progress 50");
  EXPECT_NE(std::find(view_.log.begin(), view_.log.end(), "progress 67"), view_.log.end());
}

TEST_F(ConversionRunTest, ReplacesAnExistingOutputAndLeavesNoTemporaryFile) {
  dir_.WriteFile("out/a.xml", "old result");
  Input("a.json", "{\"k\":\"v\"}");
  converter_.StartConverting();
  EXPECT_EQ(dir_.ReadFile("out/a.xml"), Xml({"<k>v</k>"}));
  EXPECT_EQ(dir_.Names("out"), std::vector<std::string>{"a.xml"});
}

TEST_F(ConversionRunTest, SecondClickDuringARunDoesNothing) {
  Input("a.json", "{\"k\":1}");
  std::size_t log_size_at_click = 0;
  bool busy_during_run = false;
  view_.on_events = [&] {
    if (busy_during_run) return;
    busy_during_run = converter_.ConversionBusy();
    log_size_at_click = view_.log.size();
    converter_.StartConverting();
    EXPECT_EQ(view_.log.size(), log_size_at_click);
  };
  converter_.StartConverting();
  EXPECT_TRUE(busy_during_run);
  EXPECT_EQ(view_.messages, std::vector<Text>{u"Done."});
  EXPECT_FALSE(converter_.ConversionBusy());
}

TEST_F(ConversionRunTest, ClosingTheWindowMidFileLeavesNoHalfWrittenOutput) {
  Input("a.json", "{\"k\":1}");
  Input("b.json", "{\"k\":2}");
  int passes = 0;
  // Before b's text is converted its output file already exists as a temporary file.
  view_.on_events = [&] {
    if (++passes == 4) throw ShutdownRequested{};
  };
  EXPECT_THROW(converter_.StartConverting(), ShutdownRequested);
  EXPECT_FALSE(converter_.ConversionBusy());
  EXPECT_EQ(dir_.Names("out"), std::vector<std::string>{"a.xml"});
  Input("c.json", "{\"k\":3}");
  view_.on_events = nullptr;
  converter_.StartConverting();
  EXPECT_EQ(view_.messages.back(), u"Done.");
}

TEST_F(ConversionRunTest, OutputThatCannotBeCreatedStopsItsFileWithOneReport) {
  Input("a.json", "{\"k\":\"v\"}");
  const Text output = view_.text1 + u"/a.xml";
  const RuntimeError denied{kPermissionDenied, u"Permission denied: " + output};
  fs_.Fail(FsOperation::kCreateOutput, output, denied);
  converter_.StartConverting();
  EXPECT_EQ(view_.reports,
            std::vector<Text>{Report(denied.number, denied.description, kLabelCreateOutput)});
  EXPECT_EQ(view_.messages, std::vector<Text>{u"Done."});
  EXPECT_TRUE(dir_.Names("out").empty());
}

TEST_F(ConversionRunTest, MissingInputGivesItsFourReportsAndAnEmptyResult) {
  view_.entries.push_back(dir_.Path("in/gone.json"));
  converter_.StartConverting();
  ASSERT_EQ(view_.reports.size(), 4u);
  for (const Text& report : view_.reports) {
    EXPECT_NE(report.find(u"in Tindrel2021/08/31.Main.ReadFileToStringFSO at line "), Text::npos);
  }
  EXPECT_EQ(dir_.ReadFile("out/gone.xml"), Xml({}));
  EXPECT_EQ(view_.messages, std::vector<Text>{u"Done."});
}

TEST_F(ConversionRunTest, SameNameTwiceKeepsTheFirstResultInTheOutputFolder) {
  Input("first/x.json", "{\"from\":\"first\"}");
  Input("second/x.json", "{\"from\":\"second\"}");
  converter_.StartConverting();
  EXPECT_EQ(dir_.ReadFile("out/x.xml"), Xml({"<from>first</from>"}));
  EXPECT_EQ(view_.reports.size(), 1u);
  view_.reports.clear();

  view_.option1 = false;
  view_.option2 = true;
  converter_.StartConverting();
  EXPECT_EQ(dir_.ReadFile("in/first/x.xml"), Xml({"<from>first</from>"}));
  EXPECT_EQ(dir_.ReadFile("in/second/x.xml"), Xml({"<from>second</from>"}));
  EXPECT_TRUE(view_.reports.empty());
}

TEST_F(ConversionRunTest, InputNamedXmlIsNotOverwrittenByItsOwnResult) {
  const std::string source = "{\"k\":\"v\"}";
  const Text self = Input("data.xml", source);
  Input("next.json", "{\"n\":1}");
  view_.option1 = false;
  view_.option2 = true;
  converter_.StartConverting();
  EXPECT_EQ(dir_.ReadFile("in/data.xml"), source);
  EXPECT_EQ(view_.reports,
            std::vector<Text>{Report(kPermissionDenied,
                                     u"The output file would overwrite its own input: " + self,
                                     kLabelOwnInputCheck)});
  EXPECT_EQ(dir_.ReadFile("in/next.xml"), Xml({"<n>1</n>"}));
  EXPECT_EQ(view_.messages.back(), u"Done.");
}

TEST_F(ConversionRunTest, EveryFileConvertsAsItWouldAlone) {
  Input("rows.json", "[{\"id\":1},{\"id\":2}]");  // leaves an array open in the emission
  Input("person.json", "{\"name\":\"Ann\",\"age\":30}");
  converter_.StartConverting();
  EXPECT_EQ(dir_.ReadFile("out/rows.xml"),
            Xml({"<id>", "<row>id</row>", "<1},id>", "<row>1</row>", "</1},id>", "<row>id</row>"}));
  EXPECT_EQ(dir_.ReadFile("out/person.xml"), Xml({"<name>Ann</name>", "<age>30</age>"}));
}

TEST_F(ConversionRunTest, TextLongerThanAChunkIsConvertedWhole) {
  // Members of 20 characters from position 2: the chunk cut falls inside a string value.
  std::string json = "{";
  std::string body;
  std::vector<std::string> lines;
  for (int i = 0; i < 5000; ++i) {
    char member[32];
    std::snprintf(member, sizeof member, "\"k%04d\":\"value-%04d\"", i, i);
    json += (i ? "," : "") + std::string(member);
    char line[48];
    std::snprintf(line, sizeof line, "<k%04d>value-%04d</k%04d>\r\n", i, i, i);
    body += line;
  }
  json += "}";
  ASSERT_GT(json.size(), kChunkCharacters);
  Input("long.json", json);
  converter_.StartConverting();
  EXPECT_EQ(dir_.ReadFile("out/long.xml"),
            "<?xml version=\"1.0\"?>\r\n<XML>\r\n" + body + "</XML>\r\n");
  // Two chunks' worth of text: events and progress at the start and once past the cut.
  EXPECT_EQ(view_.log, (Lines{"pointer 11", "progress 100", "caption Processing: long.json",
                              "events", "events", "progress 50", "events", "progress 100",
                              "pointer 0", "progress 0", "caption Progress Bar", "message Done."}));
}

TEST_F(ConversionRunTest, WriteFailureMidFileStopsItWithOneReportAndKeepsThePreviousResult) {
  dir_.WriteFile("out/big.xml", "previous result");
  std::string json = "{";
  for (int i = 0; i < 60000; ++i)
    json += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":\"vvvvvvvv\"";
  json += "}";
  Input("big.json", json);
  fs_.FailNthWrite(1, RuntimeError{kDiskFull, u"Disk full"});
  converter_.StartConverting();
  ASSERT_EQ(view_.reports.size(), 1u);
  EXPECT_EQ(view_.reports[0].rfind(u"Disk full\r\n", 0), 0u);
  EXPECT_EQ(dir_.ReadFile("out/big.xml"), "previous result");
  EXPECT_EQ(dir_.Names("out"), std::vector<std::string>{"big.xml"});
}

TEST_F(ConversionRunTest, WritesWindows1252AndQuestionMarksForTheRest) {
  Input("cafe.json", "{\"caf\xE9\":\"caf\xE9\"}");
  view_.text2 = u"Ra\u00EFz\u03A9";  // the Greek letter has no Windows-1252 code
  converter_.StartConverting();
  EXPECT_EQ(dir_.ReadFile("out/cafe.xml"), Xml({"<caf\xE9>caf\\u00E9</caf\xE9>"}, "Ra\xEFz?"));
}

}  // namespace
}  // namespace korvalen
