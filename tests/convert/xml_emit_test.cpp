#include "convert/xml_emit.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/memory_text_stream.h"

namespace korvalen {
namespace {

constexpr TextView kLocation = u"in Tindrel2021/08/31.Form1.PushButton7_Click ";

class ReportLog : public ErrorReporter {
 public:
  void ShowErrorReport(const Text& report) override { reports.push_back(report); }
  std::vector<Text> reports;
};

struct Report {
  int number;
  int label;
};

std::string Utf8(TextView text) { return Utf8FromText(text); }

Text FromUtf8(const std::string& s) { return TextFromUtf8Lossy(s); }

std::vector<std::string> ReportTexts(const std::vector<Report>& reports) {
  std::vector<std::string> texts;
  for (const Report& r : reports) {
    texts.push_back(Utf8(FormatErrorReport(RuntimeError{r.number, StandardDescription(r.number)},
                                           kLocation, r.label)));
  }
  return texts;
}

std::vector<std::string> ReportTexts(const std::vector<Text>& reports) {
  std::vector<std::string> texts;
  for (const Text& r : reports) texts.push_back(Utf8(r));
  return texts;
}

// The whole file: declaration, root element around `body`, every line ended by CR LF.
std::string Document(const std::vector<std::string>& body) {
  std::string text = "<?xml version=\"1.0\"?>\r\n<XML>\r\n";
  for (const std::string& line : body) text += line + "\r\n";
  return text + "</XML>\r\n";
}

// One conversion run's output for a file: prolog, the emission under test, epilog.
struct Conversion {
  explicit Conversion(bool tab = false) : options{u"XML", u"row", [this] { return tab_indent; }} {
    tab_indent = tab;
  }

  void Prolog() { WriteXmlProlog(out, options.RootTag, trap); }
  void Epilog() { WriteXmlEpilog(out, options.RootTag, trap); }
  void Compact(const std::string& json) {
    EmitJsonTextAsXml(out, state, options, FromUtf8(json), trap);
  }

  bool tab_indent = false;
  XmlOptions options;
  XmlEmitState state;
  MemoryTextStream out;
  ReportLog log;
  ErrorTrap trap{log, Text(kLocation)};
};

TEST(StripAndTrimTest, RemovesTheCharactersThenOnlyOuterBlanks) {
  const struct {
    std::u16string_view s, characters, expected;
  } cases[] = {
      {u"\"Ann\"}", u"\"{}", u"Ann"},
      {u" { \"a b\" } ", u"\"{}", u"a b"},  // blanks freed by removal are trimmed too
      {u"\t x \t", u"\"", u"\t x \t"},      // only U+0020 counts as a blank
      {u"\"{}\"", u"\"{}", u""},
      {u"", u"\"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8(StripAndTrim(c.s, c.characters)), Utf8(c.expected)) << Utf8(c.s);
  }
}

TEST(SplitItemsTest, DropsBracketsAndCutsAtEveryComma) {
  const struct {
    std::u16string_view s;
    std::vector<std::string> expected;
  } cases[] = {
      {u"", {}},
      {u"[]]", {}},
      {u"[,]", {"", ""}},
      {u"[[1,2],[3,4]]}", {"1", "2", "3", "4}"}},
      {u"{\"a,b\"", {"{\"a", "b\""}},
  };
  Text buffer;
  std::vector<TextView> items;
  for (const auto& c : cases) {
    SplitItems(c.s, buffer, items);
    std::vector<std::string> got;
    for (TextView item : items) got.push_back(Utf8(item));
    EXPECT_EQ(got, c.expected) << Utf8(c.s);
  }
}

// Compact texts, as the writer produces them or as only the scanner can see them.
struct CompactCase {
  const char* name;
  std::vector<std::string> values;
  bool tab;
  std::vector<std::string> body;
  std::vector<Report> reports;
};

class CompactTextTest : public ::testing::TestWithParam<CompactCase> {};

TEST_P(CompactTextTest, WritesExactLinesAndReports) {
  const CompactCase& c = GetParam();
  Conversion run(c.tab);
  run.Prolog();
  for (const std::string& value : c.values) run.Compact(value);
  run.Epilog();
  EXPECT_EQ(Utf8(run.out.text()), Document(c.body));
  EXPECT_EQ(ReportTexts(run.log.reports), ReportTexts(c.reports));
}

const CompactCase kCompactCases[] = {
    {"OneMemberObjectsGiveOneLineEach",
     {R"({"name":"Ann"})", R"({"age":30})"},
     false,
     {"<name>Ann</name>", "<age>30</age>"},
     {}},
    {"TabsOnlyBeforeOpeningTags", {R"({"a":{"b":"c"}})"}, true, {"\t<a>\t\t<b>c</b>", "</a>"}, {}},
    {"KeyWithCommaFramesMembersWithMissingEntry",
     {R"({"x":{"a,b":1}})"},
     false,
     {"<x><row>a</row>", "<row>b</row>", "1</x>", "</x>"},
     {{kSubscriptOutOfRange, kLabelEnclosingTagRead}, {kSubscriptOutOfRange, kLabelReopenTagRead}}},
    {"KeyWithCommaFramesMembersWithEntryAtDepth",
     {R"({"x":{"y":1}})", R"({"a,b":2})"},
     false,
     {"<x><y>1</y>", "</x>", "<x><row>a</row>", "<row>b</row>", "<x>2</x>"},
     {}},
    {"LoneBraceSegmentFailsItsTestAndStillCloses",
     {R"({"k":"a:{:b"})"},
     false,
     {"<k>a</k>", "b</k>"},
     {{kInvalidArgument, kLabelClosingBracesTest}}},
    {"ClosingBeforeAnythingOpenedWritesAnEmptyEnd",
     {R"("a"})"},
     false,
     {"a"},
     {{kSubscriptOutOfRange, kLabelPlainCloseRead}}},
    {"FailedIndentedCloseKeepsItsIndentation",
     {"[1}]"},
     true,
     {"", "\t<row>1</row>", "\t"},
     {{kSubscriptOutOfRange, kLabelIndentedCloseRead}}},
    {"ArrayOpensOncePerBrace", {R"([{{"a")"}, true, {"\t<a>\t\t<a>", "\t\t\t<row>a</row>"}, {}},
    {"ContinuationThatClosesTheArrayIsAlsoElementText",
     {R"({"k":["a":"b","c"]})"},
     false,
     {"<k>", "<row>a</row>", "", "<row>b</row>", "<row>c</row>", "</k>", "b,c</k>"},
     {}},
    {"EmptyTextWritesNothing", {""}, false, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CompactTextTest, ::testing::ValuesIn(kCompactCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XmlEmissionTest, AFailingStreamReportsEachWriteAndEmissionGoesOn) {
  Conversion run;
  run.out.FailEveryWrite(RuntimeError{kPermissionDenied, StandardDescription(kPermissionDenied)});
  run.Prolog();
  run.Compact(R"({"a":{"b":"c"}})");
  run.Epilog();
  EXPECT_EQ(run.out.calls(), 8);
  const std::vector<Report> expected = {
      {kPermissionDenied, kLabelPrologDeclaration}, {kPermissionDenied, kLabelPrologRoot},
      {kPermissionDenied, kLabelOpenWrite},         {kPermissionDenied, kLabelOpenWrite},
      {kPermissionDenied, kLabelElementTextWrite},  {kPermissionDenied, kLabelPlainCloseWrite},
      {kPermissionDenied, kLabelPlainCloseWrite},   {kPermissionDenied, kLabelEpilogRoot},
  };
  EXPECT_EQ(ReportTexts(run.log.reports), ReportTexts(expected));
  EXPECT_EQ(run.state.Depth, 0);
  EXPECT_EQ(run.state.TagStack, (std::vector<Text>{u"a", u"b"}));
}

// The labels are written out here, not taken from the header, so a renumbering shows.
TEST(XmlEmissionTest, FailureReportsCarryTheirStatementLabels) {
  const struct {
    const char* json;
    int number;
    int label;
  } cases[] = {
      {R"("a"})", 9, 232},           // plain closing step, TagStack still empty
      {R"({"k":"a:{:b"})", 5, 210},  // the lone "{" and its two-character test
      {R"({"k":{"a,b"})", 9, 212},   // the entry above the innermost open element
  };
  for (const auto& c : cases) {
    Conversion run;
    run.Compact(c.json);
    ASSERT_FALSE(run.log.reports.empty()) << c.json;
    EXPECT_EQ(Utf8(run.log.reports[0]),
              Utf8(FormatErrorReport(RuntimeError{c.number, StandardDescription(c.number)},
                                     u"in Tindrel2021/08/31.Form1.PushButton7_Click ", c.label)))
        << c.json;
  }
}

}  // namespace
}  // namespace korvalen
