/*
 * Exercises the JSON-to-XML emitter at three levels: the StripAndTrim and SplitItems text helpers,
 * EmitJsonTextAsXml fed one compact text at a time, and ConvertTextChunk fed whole file texts. A
 * Conversion bundles one XmlOptions, one XmlEmitState, an in-memory output stream and an ErrorTrap
 * that hands every report to a ReportLog. Each case compares the exact output text, wrapped by
 * Document, and the exact ordered list of formatted reports. XmlEmitState carries depth, tag stack
 * and the open-array flag from call to call, and several tests read it directly after a run.
 */
#include "convert/xml_emit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "json/lexis.h"
#include "platform/windows1252.h"
#include "support/memory_text_stream.h"

namespace korvalen {
namespace {

// Both the ErrorTrap and the expected reports built by ReportTexts use this location text, so
// actual and expected reports are formatted from identical parts.
constexpr TextView kLocation = u"in Tindrel2021/08/31.Form1.PushButton7_Click ";

// Keeps every report the trap would show, in order, instead of displaying it, so a whole run's
// failures can be compared at once.
class ReportLog : public ErrorReporter {
 public:
  void ShowErrorReport(const Text& report) override { reports.push_back(report); }
  std::vector<Text> reports;
};

// An expected failure, given as an error number and the statement label the emitter attaches to
// it.
struct Report {
  int number;
  int label;
};

std::string Utf8(TextView text) { return Utf8FromText(text); }

Text FromUtf8(const std::string& s) { return TextFromUtf8Lossy(s); }

// Rebuilds each expected report the way the trap formats a real one: the error with its standard
// description, the shared location, then the label. The result is converted to UTF-8 so a failing
// comparison prints readable text.
std::vector<std::string> ReportTexts(const std::vector<Report>& reports) {
  std::vector<std::string> texts;
  for (const Report& r : reports) {
    texts.push_back(Utf8(FormatErrorReport(RuntimeError{r.number, StandardDescription(r.number)},
                                           kLocation, r.label)));
  }
  return texts;
}

// Converts the recorded reports to UTF-8 so they compare against the output of the other overload.
std::vector<std::string> ReportTexts(const std::vector<Text>& reports) {
  std::vector<std::string> texts;
  for (const Text& r : reports) texts.push_back(Utf8(r));
  return texts;
}

// The whole file: declaration, root element around `body`, every line ended by CR LF.
std::string Document(const std::vector<std::string>& body) {
  std::string text = "<?xml version=\"1.0\"?>\r\n<XML>\r\n";
  // Each body line gets its own CR LF, so an empty body leaves only the declaration and the two
  // root tags, which is the expected output when nothing is emitted.
  for (const std::string& line : body) text += line + "\r\n";
  return text + "</XML>\r\n";
}

// One conversion run's output for a file: prolog, the emission under test, epilog.
struct Conversion {
  // The tab callback captures this and reads tab_indent at each call, so changing the field
  // mid-run changes later lines. The object must stay where it was built, because a copy's
  // callback would still read the original's field.
  explicit Conversion(bool tab = false) : options{u"XML", u"row", [this] { return tab_indent; }} {
    tab_indent = tab;
  }

  void Prolog() { WriteXmlProlog(out, options.RootTag, trap); }
  void Epilog() { WriteXmlEpilog(out, options.RootTag, trap); }
  // Runs the whole file text through the reader and scanner. If after_value is given, it is called
  // once per value read.
  void Chunk(const std::string& file_text, const AfterValue& after_value = {}) {
    ConvertTextChunk(out, state, options, FromUtf8(file_text), trap, after_value);
  }
  // Sends one already-compact JSON text straight to the emitter, with no reader in between.
  void Compact(const std::string& json) {
    EmitJsonTextAsXml(out, state, options, FromUtf8(json), trap);
  }

  bool tab_indent = false;
  XmlOptions options;
  XmlEmitState state;
  MemoryTextStream out;
  ReportLog log;
  // Declared after log, and members initialise in declaration order, so the ReportLog exists
  // before the trap binds to it.
  ErrorTrap trap{log, Text(kLocation)};
};

// Every listed character is removed wherever it occurs, and only then are the outer spaces
// trimmed. For example, " { \"a b\" } " loses its quotes and braces to become "  a b  ", which
// trims to "a b".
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

// All square brackets are removed and the remainder is cut at every comma, whether or not the
// comma sits inside quotes. Braces stay, and an empty remainder gives no items, while "[,]" gives
// two empty ones.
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
  // Reusing buffer and items across cases checks that each SplitItems call replaces what the
  // previous case left.
  Text buffer;
  std::vector<TextView> items;
  for (const auto& c : cases) {
    SplitItems(c.s, buffer, items);
    std::vector<std::string> got;
    // The views are copied into strings before the next case reuses buffer and items.
    for (TextView item : items) got.push_back(Utf8(item));
    EXPECT_EQ(got, c.expected) << Utf8(c.s);
  }
}

// Compact texts, as the writer produces them or as only the scanner can see them.
struct CompactCase {
  // Each entry in values is emitted in order through Compact on one Conversion. body holds the
  // expected lines between the root tags, and reports holds the failures in the order they are
  // expected.
  const char* name;
  std::vector<std::string> values;
  bool tab;
  std::vector<std::string> body;
  std::vector<Report> reports;
};

class CompactTextTest : public ::testing::TestWithParam<CompactCase> {};

// Prolog, every value and epilog run on a single state, so a case's later values see tags and
// depth left by earlier ones.
TEST_P(CompactTextTest, WritesExactLinesAndReports) {
  const CompactCase& c = GetParam();
  Conversion run(c.tab);
  run.Prolog();
  for (const std::string& value : c.values) run.Compact(value);
  run.Epilog();
  EXPECT_EQ(Utf8(run.out.text()), Document(c.body));
  EXPECT_EQ(ReportTexts(run.log.reports), ReportTexts(c.reports));
}

// The bodies record exact line cutting: with tabs on, tabs go only before opening tags, and a
// nested start tag stays on its parent's line. For example, {"a":{"b":"c"}} gives a tab, <a>, two
// tabs, <b>c</b>, and then </a> alone on the next line. Keys containing a comma become rows under
// the item tag, and each read of a missing tag-stack entry is reported with its own label while
// emission continues.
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

// Each case's name becomes its gtest parameter name, so the names must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CompactTextTest, ::testing::ValuesIn(kCompactCases),
                         [](const auto& info) { return std::string(info.param.name); });

// File texts: the reader hands over each value, the writer makes it compact, the scanner cuts it.
struct FileCase {
  const char* name;
  // Handed whole to ConvertTextChunk, which reads each value itself.
  const char* file_text;
  bool tab;
  std::vector<std::string> body;
  std::vector<Report> reports;
};

class FileTextTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(FileTextTest, WritesExactLinesAndReports) {
  const FileCase& c = GetParam();
  // Once through the scanner alone, once with room for the simple members' direct lines.
  for (const std::size_t room : {0, 4096}) {
    // A fresh Conversion is built for each room, so nothing carries over between the two runs, and
    // both must match the same body and reports.
    Conversion run(c.tab);
    run.out.OfferDirectRoom(room);
    run.Prolog();
    run.Chunk(c.file_text);
    run.Epilog();
    EXPECT_EQ(Utf8(run.out.text()), Document(c.body)) << "room " << room;
    EXPECT_EQ(ReportTexts(run.log.reports), ReportTexts(c.reports)) << "room " << room;
  }
}

const FileCase kFileCases[] = {
    {"FlatObject", R"({"name":"Ann","age":30})", false, {"<name>Ann</name>", "<age>30</age>"}, {}},
    {"FlatObjectTab",
     R"({"name":"Ann","age":30})",
     true,
     {"\t<name>Ann</name>", "\t<age>30</age>"},
     {}},
    {"NestedObject", R"({"a":{"b":"c"}})", false, {"<a><b>c</b>", "</a>"}, {}},
    {"NestedObjectTab", R"({"a":{"b":"c"}})", true, {"\t<a>\t\t<b>c</b>", "</a>"}, {}},
    {"ArrayOfValues",
     R"({"name":"Ann","tags":["x","y"],"n":1})",
     false,
     {"<name>Ann</name>", "<tags>", "<row>x</row>", "<row>y</row>", "</tags>", "<n>1</n>"},
     {}},
    {"ArrayOfValuesTab",
     R"({"name":"Ann","tags":["x","y"],"n":1})",
     true,
     {"\t<name>Ann</name>", "\t<tags>", "\t\t<row>x</row>", "\t\t<row>y</row>", "\t</tags>",
      "\t<n>1</n>"},
     {}},
    {"LaterMemberOfNestedObjectLandsBeside",
     R"({"a":{"x":1,"y":2},"b":3})",
     false,
     {"<a><x>1</x>", "</a>", "<y>2</y>", "<b>3</b>"},
     {}},
    {"LaterMemberOfNestedObjectLandsBesideTab",
     R"({"a":{"x":1,"y":2},"b":3})",
     true,
     {"\t<a>\t\t<x>1</x>", "</a>", "\t<y>2</y>", "\t<b>3</b>"},
     {}},
    {"ArrayOfObjects",
     R"([{"id":1},{"id":2}])",
     false,
     {"<id>", "<row>id</row>", "<1},id>", "<row>1</row>", "</1},id>", "<row>id</row>"},
     {}},
    {"ArrayOfObjectsTab",
     R"([{"id":1},{"id":2}])",
     true,
     {"\t<id>", "\t\t<row>id</row>", "\t\t<1},id>", "\t\t\t<row>1</row>", "\t\t</1},id>",
      "\t\t<row>id</row>"},
     {}},
    {"TopLevelArray", "[1,2]", false, {"", "<row>1</row>", "<row>2</row>"}, {}},
    {"ColonInsideValueCuts", R"({"t":"12:30"})", false, {"<t>1230</t>"}, {}},
    {"EmptyObject", "{}", false, {}, {}},
    {"EmptyArray", "[]", false, {""}, {}},
    {"MemberHoldingEmptyArray", R"({"a":[]})", false, {"<a>", "<row></row>", "</a>"}, {}},
    {"MemberHoldingEmptyObject", R"({"a":{}})", false, {"<a></a>"}, {}},
    {"NestedArraysFlatten",
     R"({"a":[[1,2],[3,4]]})",
     false,
     {"<a>", "<row>1</row>", "<row>2</row>", "<row>3</row>", "<row>4</row>", "</a>"},
     {}},
    {"NothingIsEscapedForXml", R"({"s":"a<b & \"q\""})", false, {R"(<s>a<b & \q\</s>)"}, {}},
    {"WriterEscapesStayInText", "{\"u\":\"\u00e9/\"}", false, {R"(<u>\u00E9\/</u>)"}, {}},
    {"DocumentsOneAfterAnother", R"({"k":"v"}{"k":"v"})", false, {"<k>v</k>", "<k>v</k>"}, {}},
    {"LoneBraceInsideValue",
     R"({"k":"a:{:b"})",
     false,
     {"<k>a</k>", "b</k>"},
     {{kInvalidArgument, kLabelClosingBracesTest}}},
    {"NotJson", "x", false, {}, {}},
    {"SimpleMembersWithBlanksTab",
     "{ \"id\" : 7 ,\n \"name\" : \"  Ann Lee \", \"ok\": true, \"x\": null, \"f\": false, "
     "\"s\": \"a,b's\", \"e\": 1e3, \"z\": 007, \"q\": -0.50 }",
     true,
     {"\t<id>7</id>", "\t<name>Ann Lee</name>", "\t<ok>true</ok>", "\t<x>null</x>",
      "\t<f>false</f>", "\t<s>a,b's</s>", "\t<e>1000</e>", "\t<z>7</z>", "\t<q>-0.50</q>"},
     {}},
    {"RecordsTab",
     "[{\"id\": 0, \"name\": \"bravo\"},\n {\"id\": 1, \"name\": \"x\"}]",
     true,
     {"\t<id>", "\t\t<row>id</row>", "", "\t\t<row>0</row>", "\t</id>", "\t<row>name</row>",
      "0,name</id>", "\t<id>1</id>", "\t<name>x</name>"},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, FileTextTest, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An array of objects leaves the state inside an open array, and the next file converted on that
// same state opens tags without closing them.
TEST(XmlEmissionTest, OpenArrayAndTagsCarryOverToTheNextFileOfTheRun) {
  Conversion run;
  run.Prolog();
  run.Chunk(R"([{"id":1},{"id":2}])");
  run.Epilog();
  // The epilog does not reset the state, so the flag survives into the next file.
  EXPECT_TRUE(run.state.InOpenArray);

  MemoryTextStream next_file;
  // The next file gets a new stream but reuses the run's state, options and trap.
  WriteXmlProlog(next_file, run.options.RootTag, run.trap);
  ConvertTextChunk(next_file, run.state, run.options, u"{\"name\":\"Ann\",\"age\":30}", run.trap);
  WriteXmlEpilog(next_file, run.options.RootTag, run.trap);
  // Each member of the flat object writes only its start tag here, so both tags stay open and end
  // up on TagStack.
  EXPECT_EQ(Utf8(next_file.text()), "<?xml version=\"1.0\"?>\r\n<XML>\r\n<name><age></XML>\r\n");
  EXPECT_EQ(run.state.Depth, 2);
  EXPECT_EQ(run.state.TagStack, (std::vector<Text>{u"name", u"age"}));
  EXPECT_TRUE(run.log.reports.empty());
}

// The after_value callback flips tab_indent each time it runs, so the option is seen to change
// between members.
TEST(XmlEmissionTest, TabOptionIsReadAtEachUse) {
  Conversion run;
  std::vector<std::int64_t> positions;
  run.Chunk(R"({"a":1,"b":{"c":2}})", [&](std::int64_t position) {
    positions.push_back(position);
    run.tab_indent = !run.tab_indent;
    return 0;
  });
  // tab_indent starts false, so <a>1</a> has no tab. The first flip turns tabs on before "b", so
  // <b> and <c> get one and two tabs, and the second flip comes only after b's last line.
  EXPECT_EQ(Utf8(run.out.text()), "<a>1</a>\r\n\t<b>\t\t<c>2</c>\r\n</b>\r\n");
  EXPECT_EQ(positions, (std::vector<std::int64_t>{7, 20}));
}

TEST(XmlEmissionTest, BytesConvertLikeTheirDecodedText) {
  // The JSON library keeps its own copy of the code page; it must be the platform's.
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    // For every byte value, the JSON library's Widen must give the same character as the platform
    // decoder, or byte input and decoded input would convert differently.
    EXPECT_EQ(json::lexis::Widen(byte[0]), DecodeWindows1252(byte)[0]) << b;
  }
  std::string high;
  for (int b = 0x80; b < 0x100; ++b) high.push_back(static_cast<char>(b));
  // Every high byte appears in keys and values, and several documents follow one another,
  // including malformed ones such as two members with no comma between them and a lone minus sign.
  const std::string bytes = "{\"a\":\"x\x80y\",\"\xe9\xff\":[1,2,{\"k\":\"" + high +
                            "\"}]} [\"\x9f\",1e3] {\"a\":1 \"a\":2} {\"z\":-} {\"" + high +
                            "\":\"\xff\"}";
  // The decoded text is the reference that the raw bytes must reproduce.
  const Text text = DecodeWindows1252(bytes);
  // Each call gets a fresh Conversion and collects the output, reports, after_value positions and
  // final tag stack. The auto parameter lets the same lambda take a 16-bit text view or a byte
  // view.
  const auto convert = [](auto input, std::size_t text_limit) {
    Conversion run;
    std::vector<std::int64_t> positions;
    ConvertTextChunk(
        run.out, run.state, run.options, input, run.trap,
        [&](std::int64_t position) {
          positions.push_back(position);
          return 0;
        },
        text_limit);
    return std::tuple(Utf8(run.out.text()), ReportTexts(run.log.reports), positions,
                      run.state.TagStack);
  };
  const auto expected = convert(TextView(text), json::CompactJsonReader::kTextLimit);
  // At least four values must reach after_value, so the comparison covers several values rather
  // than one.
  EXPECT_GE(std::get<2>(expected).size(), 4u);
  // Raw bytes with the full text limit must match the decoded-text run in every part of the tuple.
  EXPECT_EQ(convert(std::string_view(bytes), json::CompactJsonReader::kTextLimit), expected);
  // A small limit sends values to the tree path, which decodes from the value's start on.
  EXPECT_EQ(convert(std::string_view(bytes), 8), expected);
}

// With tabs on, the indentation shows which depth each chunk starts from.
TEST(XmlEmissionTest, DepthStartsAtZeroInEachChunk) {
  Conversion run(true);
  run.Chunk(R"([{"id":1}])");  // an array of objects leaves its element open
  // The first chunk's array of objects leaves its element open at depth 1.
  EXPECT_EQ(run.state.Depth, 1);
  run.Chunk(R"({"c":[1]})");
  EXPECT_EQ(run.state.Depth, 0);
  // The second chunk's <c> has a single tab, as at depth 0, not two as the carried-over depth 1
  // would give.
  EXPECT_EQ(Utf8(run.out.text()),
            "\t<id>\r\n\t\t<row>id</row>\r\n"
            "\t<c>\r\n\t\t<row>1</row>\r\n\t</c>\r\n");
}

// Every write on the stream fails, yet each failure is reported under its own statement label and
// emission goes on to update the state as if the writes had succeeded.
TEST(XmlEmissionTest, AFailingStreamReportsEachWriteAndEmissionGoesOn) {
  Conversion run;
  run.out.FailEveryWrite(RuntimeError{kPermissionDenied, StandardDescription(kPermissionDenied)});
  run.Prolog();
  run.Compact(R"({"a":{"b":"c"}})");
  run.Epilog();
  // 8 writes: the declaration, the root tag, two start tags, the element text, two end tags and
  // the closing root tag, which matches the eight reports one for one.
  EXPECT_EQ(run.out.calls(), 8);
  const std::vector<Report> expected = {
      {kPermissionDenied, kLabelPrologDeclaration}, {kPermissionDenied, kLabelPrologRoot},
      {kPermissionDenied, kLabelOpenWrite},         {kPermissionDenied, kLabelOpenWrite},
      {kPermissionDenied, kLabelElementTextWrite},  {kPermissionDenied, kLabelPlainCloseWrite},
      {kPermissionDenied, kLabelPlainCloseWrite},   {kPermissionDenied, kLabelEpilogRoot},
  };
  EXPECT_EQ(ReportTexts(run.log.reports), ReportTexts(expected));
  // Closing brought Depth back to 0 while TagStack still holds both names.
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
    // ASSERT stops this case before reports[0] would be read from an empty vector.
    ASSERT_FALSE(run.log.reports.empty()) << c.json;
    // Only the first report is compared, and any later ones are not checked.
    EXPECT_EQ(Utf8(run.log.reports[0]),
              Utf8(FormatErrorReport(RuntimeError{c.number, StandardDescription(c.number)},
                                     u"in Tindrel2021/08/31.Form1.PushButton7_Click ", c.label)))
        << c.json;
  }
}

}  // namespace
}  // namespace korvalen
