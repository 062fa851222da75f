/*
 * Tests how the bytes of native file names map to Text and back. Bytes that are not valid UTF-8
 * become escapes in U+DC80..U+DCFF, one per byte, so any byte string comes back unchanged.
 * DisplayName shows each escape as U+FFFD. RecoverNativePath finds the real path behind a name
 * shown with replacement characters, and it leaves the name as given when two entries show alike
 * or none exists.
 */
#include "platform/native_name.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace korvalen {
namespace {

TEST(NativeName, EveryByteStringSurvivesTheRoundTrip) {
  EXPECT_EQ(TextFromNativeName("a\xFF.json"), u"a\xDCFF.json");
  EXPECT_EQ(TextFromNativeName("caf\xC3\xA9"), u"caf\u00E9");
  // An encoded surrogate counts as invalid, so each of its three bytes is escaped on its own.
  EXPECT_EQ(TextFromNativeName("\xED\xB2\x80"), u"\xDCED\xDCB2\xDC80") << "an encoded surrogate";
  std::mt19937 random(11);
  for (int round = 0; round < 500; ++round) {
    std::string bytes;
    const int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) {
      // Mostly high bytes, so valid and invalid sequences meet.
      bytes.push_back(
          static_cast<char>(random() % 3 == 0 ? 'a' + random() % 26 : 0x80 + random() % 128));
    }
    const Text text = TextFromNativeName(bytes);
    EXPECT_TRUE(HasNativeForm(text));
    EXPECT_EQ(NativeNameFromText(text), bytes);
  }
}

TEST(NativeName, OnlyByteEscapesStandForBytes) {
  EXPECT_TRUE(HasNativeForm(u"\xDC80\xDCFF \U0001F600"));
  // A real high surrogate and a low surrogate below the byte range have no native form; written
  // out, U+D800 becomes EF BF BD.
  EXPECT_FALSE(HasNativeForm(Text(1, u'\xD800')));
  EXPECT_FALSE(HasNativeForm(Text(1, u'\xDC7F')));
  EXPECT_EQ(NativeNameFromText(Text(1, u'\xD800')), "\xEF\xBF\xBD");
}

TEST(NativeName, TheListShowsAReplacementCharacterForEachUndecodableByte) {
  EXPECT_EQ(DisplayName(TextFromNativeName("/d\xFF/a\xC3\xA9\xFE.json")),
            u"/d\uFFFD/a\u00E9\uFFFD.json");
  EXPECT_EQ(DisplayName(u"\U0001F600"), u"\U0001F600");
}

TEST(NativeName, RecoversAPathThatAToolkitDecodedWithReplacementCharacters) {
  TempDir dir;
  const Text exact = dir.WriteFile("d\xFF/n\xFE.json", "{}");
  dir.WriteFile("two\xFE", "");
  dir.WriteFile("two\xFD", "");
  FileSystem& fs = PosixFileSystem();
  // Both the displayed form and the exact form lead back to the exact path, with escapes in the
  // folder part as well as in the file name.
  EXPECT_EQ(RecoverNativePath(fs, DisplayName(exact)), exact);
  EXPECT_EQ(RecoverNativePath(fs, exact), exact);
  const Text ambiguous = dir.path() + u"/two\uFFFD";
  EXPECT_EQ(RecoverNativePath(fs, ambiguous), ambiguous) << "two entries show alike";
  const Text missing = dir.path() + u"/none\uFFFD";
  EXPECT_EQ(RecoverNativePath(fs, missing), missing);
}

}  // namespace
}  // namespace korvalen
