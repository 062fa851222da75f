// Files in another ANSI code page than 1252: the system's converter, whole characters at a time.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/ansi_code_page.h"
#include "platform/win32_text.h"

namespace korvalen {
namespace {

constexpr unsigned kShiftJis = 932;
constexpr unsigned kCyrillic = 1251;
// "東京" in Shift-JIS: two double-byte characters, the second trail byte inside the ASCII range.
const std::string kTokyo = "\x93\x8C\x8B\x9E";

TEST(AnsiCodePageTest, DecodesSingleAndDoubleByteCodePages) {
  Text out;
  AppendInCodePage("\xCF\xF0\xE8\xE2\xE5\xF2", kCyrillic, out);
  EXPECT_EQ(out, u"Привет");
  out.clear();
  AppendInCodePage("{\"" + kTokyo + "\":1}", kShiftJis, out);
  EXPECT_EQ(out, u"{\"東京\":1}");
}

TEST(AnsiCodePageTest, ASplitDoubleByteCharacterWaitsForItsSecondHalf) {
  EXPECT_EQ(IncompleteTailInCodePage(kTokyo.substr(0, 3), kShiftJis), 1u);
  EXPECT_EQ(IncompleteTailInCodePage(kTokyo, kShiftJis), 0u);
  // 0x8B is a trail byte here, not the lead of a split character.
  EXPECT_EQ(IncompleteTailInCodePage("\x93\x8B", kShiftJis), 0u);
  EXPECT_EQ(IncompleteTailInCodePage("\xE5\xF2", kCyrillic), 0u);
}

TEST(AnsiCodePageTest, BlocksLongerThanTheConverterTakesKeepEveryCharacter) {
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes += kTokyo;  // 1.2 MB: the first block ends mid-way
  bytes.insert(0, "a");                              // so a block edge splits a character
  Text out;
  AppendInCodePage(bytes, kShiftJis, out);
  ASSERT_EQ(out.size(), 1u + 600000u);
  EXPECT_EQ(out.find_first_not_of(u"東京", 1), Text::npos);
}

TEST(AnsiCodePageTest, TheTestPrefixRunsInWindows1252) {
  // Outputs compare with Linux byte for byte only in a 1252 locale; scripts/test-windows pins it.
  EXPECT_TRUE(AnsiIsWindows1252());
}

}  // namespace
}  // namespace korvalen
