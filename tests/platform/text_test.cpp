/*
 * Checks the text layer: Windows-1252 decoding and encoding byte for byte, strict and lossy UTF-8
 * conversion, and the error trap, which turns a raised error into one report and then carries on.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include "platform/error_trap.h"
#include "platform/windows1252.h"

namespace korvalen {
namespace {

TEST(Windows1252, DecodesEveryByteAndMapsTheFiveUndefinedOnesToThemselves) {
  std::string all;
  // Holds all 256 byte values in order, so text[b] is the decoding of byte b.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const Text text = DecodeWindows1252(all);
  ASSERT_EQ(text.size(), 256u);
  EXPECT_EQ(text[0x41], u'A');
  EXPECT_EQ(text[0x80], u'\u20AC');
  EXPECT_EQ(text[0x96], u'\u2013');
  EXPECT_EQ(text[0x9F], u'\u0178');
  for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(text[b], b);
  EXPECT_EQ(text[0xE9], u'\u00E9');
  EXPECT_EQ(EncodeWindows1252(text), all) << "decoding then encoding must give the bytes back";
}

TEST(Windows1252, WritesAQuestionMarkForWhatItCannotRepresent) {
  // Text is UTF-16, so the emoji is two code units and gives two question marks: a, ?, b, ?, ?, ?.
  EXPECT_EQ(EncodeWindows1252(u"a\u0100b\u4E2D\U0001F600"), "a?b???");
  EXPECT_EQ(Windows1252Code(u'\u2122'), 0x99);
  // A character with no code page byte gives -1.
  EXPECT_EQ(Windows1252Code(u'\u0100'), -1);
}

TEST(Utf8, RoundTripsAndRefusesInvalidBytes) {
  const Text text = u"caf\u00E9 \u4E2D \U0001F600";
  EXPECT_EQ(TextFromUtf8(Utf8FromText(text)), text);
  EXPECT_FALSE(TextFromUtf8("bad\xff").has_value());
  EXPECT_FALSE(TextFromUtf8("\xC0\xAF").has_value()) << "overlong form";
  EXPECT_FALSE(TextFromUtf8("\xE2\x82").has_value()) << "truncated sequence";
  EXPECT_EQ(TextFromUtf8Lossy("a\xffz"), u"a\uFFFDz");
}

class RecordingReporter : public ErrorReporter {
 public:
  void ShowErrorReport(const Text& report) override { reports.push_back(report); }
  std::vector<Text> reports;
};

TEST(ErrorTrap, ReportsInTheStandardFormAndGoesOn) {
  RecordingReporter reporter;
  ErrorTrap trap(reporter, u"in Tindrel2021/08/31.Form1.Form_Load ");
  int after = 0;
  // The number passed to Step is what the report shows as the line.
  trap.Step(136, [] { Raise(kInvalidArgument); });
  trap.Step(138, [&] { after = 1; });
  EXPECT_EQ(after, 1);
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0],
            u"Invalid procedure call or argument\r\nin Tindrel2021/08/31.Form1.Form_Load at line "
            u"136\r\rPlease email screenshot of this message to support@korvalen.example");
}

TEST(ErrorTrap, AFailingConditionCountsAsTrue) {
  RecordingReporter reporter;
  ErrorTrap trap(reporter, u"in X ");
  // Only a raised error makes Test return true; a plain false return stays false and is not
  // reported.
  EXPECT_TRUE(trap.Test(100, []() -> bool { Raise(kFileNotFound); }));
  EXPECT_FALSE(trap.Test(102, [] { return false; }));
  EXPECT_EQ(reporter.reports.size(), 1u);
}

}  // namespace
}  // namespace korvalen
