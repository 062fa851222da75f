// A million levels of nesting, closed and unclosed: the reader, the writer and the scanner all
// keep their own stacks, so depth is bounded by memory and never by the call stack. Each case
// has one exact output, so a level lost or added anywhere shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "convert/conversion_run.h"
#include "convert/xml_emit.h"
#include "platform/error_trap.h"
#include "platform/windows1252.h"
#include "support/fake_clock.h"
#include "support/fake_conversion_view.h"
#include "support/memory_text_stream.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

namespace korvalen {
namespace {

#ifdef NDEBUG
constexpr int kLevels = 1'000'000;
#else
// The unoptimised sanitizer build runs these some fifty times slower. Its stack frames are larger
// too, so a tenth of the depth still overflows an 8 MiB stack for anything that recurses.
constexpr int kLevels = 100'000;
#endif

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  text.reserve(piece.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

struct DeepText {
  std::string json;
  std::string xml;  // the lines between the root tags
};

// Built inside each test: a parameter is copied many times, and these texts are megabytes.
struct DeepCase {
  const char* name;
  DeepText (*make)();
};

const DeepCase kDeepCases[] = {
    {"ArraysClosed",
     [] {
       return DeepText{Repeat("[", kLevels) + Repeat("]", kLevels), "\r\n"};
     }},
    {"ArraysOpen",
     [] {
       return DeepText{Repeat("[", kLevels), "\r\n"};
     }},
    // Every "a" opens an element; the closing braces close them all again, one line each.
    {"ObjectsClosed",
     [] {
       return DeepText{Repeat("{\"a\":", kLevels) + "1" + Repeat("}", kLevels),
                       Repeat("<a>", kLevels) + "1</a>\r\n" + Repeat("</a>\r\n", kLevels - 1)};
     }},
    // The innermost member runs into the end of the text and is written as nothing.
    {"ObjectsOpen",
     [] {
       return DeepText{Repeat("{\"a\":", kLevels),
                       Repeat("<a>", kLevels) + Repeat("</a>\r\n", kLevels)};
     }},
    // Each level is an array holding an object: an element, a line end and one member line; the
    // closing segment is a one-item continuation of the open array and writes nothing.
    {"MixedClosed",
     [] {
       return DeepText{Repeat("[{\"a\":", kLevels) + "1" + Repeat("}]", kLevels),
                       Repeat("<a>\r\n<row>a</row>\r\n", kLevels)};
     }},
    {"MixedOpen",
     [] {
       return DeepText{Repeat("[{\"a\":", kLevels), Repeat("<a>\r\n<row>a</row>\r\n", kLevels)};
     }},
};

class DeepNestingTest : public ::testing::TestWithParam<DeepCase> {};

TEST_P(DeepNestingTest, ChunkGivesItsExactLinesWithoutReports) {
  MemoryTextStream out;
  RecordingReporter reporter;
  ErrorTrap trap(reporter, Text(kConversionLocation));
  XmlEmitState state;
  XmlOptions options{u"XML", u"row", {}};
  const DeepText deep = GetParam().make();
  ConvertTextChunk(out, state, options, DecodeWindows1252(deep.json), trap);
  EXPECT_TRUE(reporter.reports.empty());
  EXPECT_TRUE(out.text() == DecodeWindows1252(deep.xml));
}

INSTANTIATE_TEST_SUITE_P(Hostile, DeepNestingTest, ::testing::ValuesIn(kDeepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The unclosed shapes: the reader meets the end of the text at full depth.
const DeepCase kDeepRunCases[] = {kDeepCases[3], kDeepCases[5]};

TEST(DeepNestingRunTest, WholeRunWritesEveryFileCompletely) {
  TempDir dir;
  FakeConversionView view;
  view.text1 = dir.MakeFolder("out");
  for (const DeepCase& deep : kDeepRunCases) {
    view.entries.push_back(
        dir.WriteFile(std::string("in/") + deep.name + ".json", deep.make().json));
  }
  FakeClock clock(0.0, 0.25);
  Converter converter(view, NativeFileSystem(), clock, 0.0);
  converter.StartConverting();

  EXPECT_TRUE(view.reports.empty());
  EXPECT_EQ(view.messages, std::vector<Text>{u"Done."});
  std::vector<std::string> names;
  for (const DeepCase& deep : kDeepRunCases) {
    const std::string name = std::string(deep.name) + ".xml";
    names.push_back(name);
    EXPECT_TRUE(dir.ReadFile("out/" + name) ==
                "<?xml version=\"1.0\"?>\r\n<XML>\r\n" + deep.make().xml + "</XML>\r\n")
        << name;
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(dir.Names("out"), names);
}

}  // namespace
}  // namespace korvalen
