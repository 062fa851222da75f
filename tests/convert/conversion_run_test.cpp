/*
 * Drives the Converter, usually through ConversionRunFixture, with a FakeConversionView that
 * records log lines, messages, reports and per-file outcomes, a file system whose operations can
 * be made to fail, and a fake clock. Each test puts entries and options on the view, calls
 * StartConverting and checks the bytes written in a temp folder, the order of pointer, progress,
 * caption and event lines in the log, and the formatted reports. On the view, option1 with text1
 * sends outputs to a folder, option2 writes them beside the source, check1 indents members with a
 * tab and text2 names the root element. OutputPathFor is also checked on its own, as a function of
 * the view, an input path and a path style.
 */
#include "convert/conversion_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "convert/text_input.h"
#include "convert/xml_emit.h"
#include "platform/error_trap.h"
#include "platform/folding_reporter.h"
#include "support/conversion_run_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_conversion_view.h"
#include "support/fault_file_system.h"
#include "support/temp_dir.h"

namespace korvalen {
namespace {

using Lines = std::vector<std::string>;

// A whole output file: declaration, root element around `body`, every line ended by CR LF.
std::string Xml(std::initializer_list<std::string> body, const std::string& root = "XML") {
  // Unlike the body passed to it, the root name is fixed by the caller; Xml({}) is the declaration
  // plus an empty root element.
  std::string xml = "<?xml version=\"1.0\"?>\r\n<" + root + ">\r\n";
  for (const std::string& line : body) xml += line + "\r\n";
  return xml + "</" + root + ">\r\n";
}

Text Report(int number, const Text& description, int label) {
  // Formats a report the way the converter does at its conversion location, so expected and actual
  // reports can be compared as whole text.
  return FormatErrorReport(RuntimeError{number, description}, kConversionLocation, label);
}

using ConversionRunTest = ConversionRunFixture;

TEST_F(ConversionRunTest, EmptyListShowsOnlyNoFilesAdded) {
  converter_.StartConverting();
  EXPECT_EQ(view_.log, Lines{"message No files added."});
  EXPECT_FALSE(converter_.ConversionBusy());
}

TEST_F(ConversionRunTest, MissingOutputFolderMattersOnlyWhenSavingToIt) {
  const Text file = dir_.WriteFile("plain.txt", "x");
  // An empty text, a path to a plain file and a folder that does not exist are each rejected with
  // the same message while option1 is on; after switching to option2 the same converter succeeds
  // with the input's own folder.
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
  // check1 puts a tab before each member line; with it off, below, the lines start at the margin.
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
  // Cases: only the last extension is replaced, so data.final.json gives data.final.xml; a name
  // with no extension gets .xml appended, and ".json" counts as a whole name, giving ".json.xml".
  // With both options set the folder wins; with neither, the result is the bare file name.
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
  // Each file shows the hourglass, a progress value and its caption, then event passes; the
  // closing block restores the pointer, progress 0 and the default caption before "Done.".
  EXPECT_EQ(view_.log, (Lines{"pointer 11", "progress 50", "caption Processing: a.json", "events",
                              "events", "events", "progress 100",  //
                              "pointer 11", "progress 100", "caption Processing: b.json", "events",
                              "events", "events", "progress 100",  //
                              "pointer 0", "progress 0", "caption Progress Bar", "message Done."}));
  // After the run the pointer is back at its default.
  EXPECT_EQ(view_.pointer, WindowPointer::kDefault);
  EXPECT_FALSE(pausing.ConversionBusy());
}

TEST_F(ConversionRunTest, ChangesDuringARunApplyToLaterFilesButNotToTheTags) {
  Input("a.json", "{\"k\":1}");
  Input("b.json", "{\"k\":2}");
  bool changed = false;
  // Runs once, in the first event pass while a.json is being read: the tab option already reaches
  // a's output, the new root name reaches neither file, and the late entry only changes the
  // progress share, 2 of 3 giving 67.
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
  // The old file was replaced in place, and only a.xml remains in the folder.
  EXPECT_EQ(dir_.Names("out"), std::vector<std::string>{"a.xml"});
}

TEST_F(ConversionRunTest, SecondClickDuringARunDoesNothing) {
  Input("a.json", "{\"k\":1}");
  std::size_t log_size_at_click = 0;
  bool busy_during_run = false;
  // A click while busy must return at once, adding nothing to the log, and the run still ends with
  // a single "Done.".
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
    // The fourth event pass falls inside b, after its temporary output was created; the exception
    // passes out of StartConverting.
    if (++passes == 4) throw ShutdownRequested{};
  };
  EXPECT_THROW(converter_.StartConverting(), ShutdownRequested);
  EXPECT_FALSE(converter_.ConversionBusy());
  // b's temporary is gone and a's finished output stays; the converter is no longer busy and
  // converts the next list normally.
  EXPECT_EQ(dir_.Names("out"), std::vector<std::string>{"a.xml"});
  Input("c.json", "{\"k\":3}");
  view_.on_events = nullptr;
  converter_.StartConverting();
  EXPECT_EQ(view_.messages.back(), u"Done.");
}

TEST_F(ConversionRunTest, OutputThatCannotBeCreatedStopsItsFileWithOneReport) {
  Input("a.json", "{\"k\":\"v\"}");
  const Text output = Output("a.xml");
  const RuntimeError denied{kPermissionDenied, u"Permission denied: " + output};
  // Creating a.xml fails with permission denied, which gives one report labelled for output
  // creation; the run still ends with "Done." and writes nothing.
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
  // A missing input gives four reports, all located in the reading function, and still produces
  // the empty document as its output.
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
  // Both inputs map to out/x.xml: the first writes it and the second is refused with one report.
  converter_.StartConverting();
  EXPECT_EQ(dir_.ReadFile("out/x.xml"), Xml({"<from>first</from>"}));
  EXPECT_EQ(view_.reports.size(), 1u);
  view_.reports.clear();

  // Beside their sources the two names no longer collide, so both convert without reports.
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
  // Beside itself, data.xml would be written over its own input, so it is refused with a
  // permission-denied report and left unchanged, while the next file converts.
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
  // rows.json converts first, so any state it left open would show up in person.xml if it were
  // carried over to the next file.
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
  // The input must really exceed one chunk, or the cut inside a string value would not be
  // exercised.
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
  // 60,000 members make the output large enough to take several writes, so a failed write lands in
  // the middle of the file.
  for (int i = 0; i < 60000; ++i)
    json += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":\"vvvvvvvv\"";
  json += "}";
  Input("big.json", json);
  // One write fails with a disk-full error; the file stops with a single report rather than one
  // per write.
  fs_.FailNthWrite(1, RuntimeError{kDiskFull, u"Disk full"});
  converter_.StartConverting();
  ASSERT_EQ(view_.reports.size(), 1u);
  EXPECT_EQ(view_.reports[0].rfind(u"Disk full\r\n", 0), 0u);
  EXPECT_EQ(dir_.ReadFile("out/big.xml"), "previous result");
  // The previous result survives and no temporary remains beside it.
  EXPECT_EQ(dir_.Names("out"), std::vector<std::string>{"big.xml"});
}

TEST_F(ConversionRunTest, WritesWindows1252AndQuestionMarksForTheRest) {
  Input("cafe.json", "{\"caf\xE9\":\"caf\xE9\"}");
  view_.text2 = u"Ra\u00EFz\u03A9";  // the Greek letter has no Windows-1252 code
  converter_.StartConverting();
  EXPECT_EQ(dir_.ReadFile("out/cafe.xml"), Xml({"<caf\xE9>caf\\u00E9</caf\xE9>"}, "Ra\xEFz?"));
}

TEST_F(ConversionRunTest, WritesEachInputInTheEncodingItWasReadIn) {
  // Prefixes the byte-order mark and splits each UTF-16 code unit in the chosen order: é, U+00E9,
  // gives E9 00 little-endian and 00 E9 big-endian.
  const auto utf16 = [](bool big_endian, std::u16string_view text) {
    std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t c : text) {
      const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
      bytes += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
  };
  struct Case {
    const char* name;
    std::string input;
    // In the cases, a byte that is not valid after a UTF-8 BOM and a lone surrogate in a key both
    // come out as the UTF-8 replacement character, and non-ASCII text in values is written as
    // escapes.
    std::string line;  // between the root tags
  } cases[] = {
      {"utf8", "{\"Zo\xC3\xAB\":\"Zo\xC3\xAB \xE2\x82\xAC\"}",
       "<Zo\xC3\xAB>Zo\\u00EB \\u20AC</Zo\xC3\xAB>"},
      {"bom", "\xEF\xBB\xBF{\"name\":1}", "<name>1</name>"},
      {"bom and Windows-1252 bytes", "\xEF\xBB\xBF{\"n\xE9\":1}",
       "<n\xEF\xBF\xBD>1</n\xEF\xBF\xBD>"},
      {"windows1252", "{\"caf\xE9\":\"\x80\"}", "<caf\xE9>\\u20AC</caf\xE9>"},
      {"ascii with escapes", "{\"k\":\"\\u00e9\\ud800\"}", "<k>\\u00E9\\uD800</k>"},
      {"utf16le", utf16(false, u"{\"\u00E9\U0001F600\":\"\u00E9\"}"),
       "<\xC3\xA9\xF0\x9F\x98\x80>\\u00E9</\xC3\xA9\xF0\x9F\x98\x80>"},
      {"utf16be with a lone surrogate in a key", utf16(true, u"{\"a\xD800\":1}"),
       "<a\xEF\xBF\xBD>1</a\xEF\xBF\xBD>"},
  };
  for (const Case& c : cases) Input(std::string(c.name) + ".json", c.input);
  view_.text2 = u"R\u00E9";
  converter_.StartConverting();
  EXPECT_TRUE(view_.reports.empty());
  for (const Case& c : cases) {
    // Inputs read as UTF-8 or UTF-16 are written in UTF-8, so the root Ré becomes C3 A9; the
    // Windows-1252 and escaped-ASCII inputs keep the single byte E9.
    const bool unicode =
        c.name != std::string("windows1252") && c.name != std::string("ascii with escapes");
    EXPECT_EQ(dir_.ReadFile("out/" + std::string(c.name) + ".xml"),
              Xml({c.line}, unicode ? "R\xC3\xA9" : "R\xE9"))
        << c.name;
  }
}

TEST_F(ConversionRunTest, AskedForUtf8AnInvalidInputIsReportedAndWritesNothing) {
  dir_.WriteFile("out/bad.xml", "previous result");
  Input("bad.json", "{\"a\":1,\n\"b\xE9\":2}");
  Input("good.json", "{\"\xC3\xA9\":1}");
  Input("empty.json", "");
  Input("mark.json", "\xEF\xBB\xBF");
  // Forcing UTF-8, the 0xE9 byte in bad.json is reported with its line and column, and its
  // previous output is kept; an empty file and a BOM-only file both give the empty document.
  Converter converter(view_, fs_, clock_, 0.0, EncodingChoice::kUtf8);
  converter.StartConverting();
  ASSERT_EQ(view_.reports.size(), 1u);
  EXPECT_EQ(view_.reports[0],
            FormatErrorReport(RuntimeError{321, u"Invalid file format: " + view_.entries[0] +
                                                    u" is not UTF-8 (line 2, column 3: byte 0xE9)"},
                              u"in Tindrel2021/08/31.Main.ReadFileToStringFSO ", 116));
  EXPECT_EQ(dir_.ReadFile("out/bad.xml"), "previous result");
  EXPECT_EQ(dir_.ReadFile("out/good.xml"), Xml({"<\xC3\xA9>1</\xC3\xA9>"}));
  EXPECT_EQ(dir_.ReadFile("out/empty.xml"), Xml({}));
  EXPECT_EQ(dir_.ReadFile("out/mark.xml"), Xml({}));

  // Read as Windows-1252 the same bad file converts, and good.json's two UTF-8 bytes are written
  // back unchanged as two bytes.
  Converter windows(view_, fs_, clock_, 0.0, EncodingChoice::kWindows1252);
  windows.StartConverting();
  EXPECT_EQ(dir_.ReadFile("out/good.xml"), Xml({"<\xC3\xA9>1</\xC3\xA9>"}));
  EXPECT_EQ(dir_.ReadFile("out/bad.xml"), Xml({"<a>1</a>", "<b\xE9>2</b\xE9>"}));
}

TEST_F(ConversionRunTest, AReportRepeatedWithinAFileIsShownOnceAndThenCounted) {
  // Every member holds a lone "{" segment, which fails the same test each time.
  const auto members = [](int count) {
    std::string json = "{";
    for (int i = 1; i <= count; ++i) {
      // Each value "a:{:b" splits at the colons into segments, one of them a lone "{".
      json += (i > 1 ? ",\"k" : "\"k") + std::to_string(i) + "\":\"a:{:b\"";
    }
    return json + "}";
  };
  Input("a.json", members(50));
  Input("b.json", members(2));
  converter_.StartConverting();
  const Text lone_brace =
      Report(kInvalidArgument, StandardDescription(kInvalidArgument), kLabelClosingBracesTest);
  // Each file counts its own repeats.
  const std::vector<Text> expected = {lone_brace, RepeatedReportText(lone_brace, 50), lone_brace,
                                      RepeatedReportText(lone_brace, 2)};
  EXPECT_EQ(view_.reports, expected);
  // The count is appended to the first report after two CRs, and each file starts its count anew.
  EXPECT_EQ(expected[1], lone_brace + u"\r\rThis report occurred 50 times in this file.");
  // The conversion's own reports do not stop the file: its output is written as always.
  EXPECT_FALSE(dir_.ReadFile("out/a.xml").empty());
  ASSERT_EQ(view_.outcomes.size(), 2u);
  // A file with reports counts as failed even though its output was written.
  EXPECT_EQ(view_.outcomes[0].result, FileResult::kFailed);
}

TEST_F(ConversionRunTest, RepairedJsonConvertsAsBeforeAndNamesTheFirstProblem) {
  const struct {
    const char* json;
    FileResult result;
    const char16_t* reason;
  } cases[] = {
      {"{\"a\":1}\r\n", FileResult::kConverted, u""},
      {"", FileResult::kConverted, u""},
      {"{\"a\":", FileResult::kRepaired, u"the JSON was repaired: Missing '}' at line 1, column 6"},
      {"{\"a\":[1,\r\n2", FileResult::kRepaired,
       u"the JSON was repaired: Missing ']' at line 2, column 2"},
      {"{\"a\":tru}", FileResult::kRepaired,
       u"the JSON was repaired: Invalid Boolean at line 1, column 6"},
      {"{\"a\":nul}", FileResult::kRepaired,
       u"the JSON was repaired: Invalid null value at line 1, column 6"},
      {"{\"a\":1 \"a\":2}", FileResult::kRepaired,
       u"the JSON was repaired: Key already present: a at line 1, column 12"},
      {"{\"a\":{\"b\":1} \"a\":{}}", FileResult::kRepaired,
       u"the JSON was repaired: Key already present: a at line 1, column 20"},
      {"{\"a\":-}", FileResult::kRepaired,
       u"the JSON was repaired: Type mismatch: not a number: - at line 1, column 6"},
      // Valid JSON the lenient reader reads its own way: an object in an array ends at its
      // first comma, and the array then meets the ":" of the next member.
      {"[{\"id\":1,\"n\":2}]", FileResult::kRepaired,
       u"the JSON was repaired: Type mismatch: no value at \":\" at line 1, column 13"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // The view keeps entries and outcomes between runs, so both are cleared for each case and
    // a.json is written anew.
    view_.entries.clear();
    view_.outcomes.clear();
    Input("a.json", c.json);
    converter_.StartConverting();
    ASSERT_EQ(view_.outcomes.size(), 1u);
    EXPECT_EQ(view_.outcomes[0].result, c.result);
    EXPECT_EQ(view_.outcomes[0].reason, c.reason);
    EXPECT_TRUE(view_.reports.empty());
  }
}

TEST_F(ConversionRunTest, OneLongValueKeepsEventsAndProgressLive) {
  // One string of about a megabyte: sixteen cuts' worth of text inside a single value.
  const std::string value(16 * kChunkCharacters - 20, 'v');
  Input("long.json", "{\"s\":\"" + value + "\"}");
  converter_.StartConverting();
  EXPECT_EQ(dir_.ReadFile("out/long.xml"), Xml({"<s>" + value + "</s>"}));
  // Reading passes every cut with events and the file's share; writing the element, sixteen
  // stretches of XML, processes events between them.
  Lines expected = {"pointer 11", "progress 100", "caption Processing: long.json",
                    "events",     "events",       "progress 6"};
  for (int cut = 2; cut <= 16; ++cut) {
    expected.push_back("events");
    // The share after cut c is round(c × 100 / 16): cut 2 gives 12.5, which rounds to even as 12,
    // and cut 3 gives 18.75, which becomes 19.
    expected.push_back("progress " + std::to_string(std::lround(std::nearbyint(cut * 100.0 / 16))));
  }
  // Sixteen stretches of XML have 15 gaps between them, each processing events once.
  for (int stretch = 1; stretch < 16; ++stretch) expected.push_back("events");
  for (const char* line : {"pointer 0", "progress 0", "caption Progress Bar", "message Done."})
    expected.push_back(line);
  EXPECT_EQ(view_.log, expected);
}

}  // namespace
}  // namespace korvalen
