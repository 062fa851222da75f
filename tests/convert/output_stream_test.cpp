#include "convert/output_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace korvalen {
namespace {

std::string Utf8Output(const std::vector<Text>& writes) {
  TempDir dir;
  OutputTextStream out(TextEncoding::kUtf16Le);
  out.Create(NativeFileSystem(), dir.Path("out.xml"));
  for (const Text& text : writes) out.Write(text);
  out.Close();
  return dir.ReadFile("out.xml");
}

TEST(OutputTextStream, WritesUtf8JoiningPairsAcrossWritesAndReplacingUnpairedSurrogates) {
  EXPECT_EQ(Utf8Output({u"a\xD83D",
                        u"\xDE00"
                        u"b\u00E9",
                        u"\xD800", u"x\xDC00", u"\xDBFF"}),
            "a\xF0\x9F\x98\x80"
            "b\xC3\xA9"
            "\xEF\xBF\xBD"
            "x\xEF\xBF\xBD"
            "\xEF\xBF\xBD");

  // Past the stream's block and its pieces of non-ASCII text, a pair cut anywhere stays whole.
  Text long_text;
  std::string expected;
  for (int i = 0; i < 300000; ++i) {
    long_text += i % 7 == 0 ? Text(u"\U0001F600") : i % 3 == 0 ? Text(u"z") : Text(u"\u20AC");
    expected += i % 7 == 0 ? "\xF0\x9F\x98\x80" : i % 3 == 0 ? "z" : "\xE2\x82\xAC";
  }
  EXPECT_EQ(Utf8Output({long_text.substr(0, 4097), long_text.substr(4097)}), expected);
}

// UTF-8 written as bytes lands as its decoded text would: after a half pair held back by a
// 16-bit write too, and encoded to Windows-1252 where the input was.
TEST(OutputTextStream, Utf8WritesGiveWhatTheirDecodedTextGives) {
  for (const TextEncoding encoding : {TextEncoding::kUtf8, TextEncoding::kWindows1252}) {
    TempDir dir;
    const auto write = [&](const std::string& name, bool bytes) {
      OutputTextStream out(encoding);
      out.Create(NativeFileSystem(), dir.Path(name));
      out.Write(u"a\xD83D");
      if (bytes) {
        out.WriteUtf8("\xF0\x9F\x98\x80z", false);
        out.WriteLineUtf8("caf\xC3\xA9", false);
        out.WriteLineUtf8("", true);
      } else {
        out.Write(u"\U0001F600z");
        out.WriteLine(u"caf\u00E9");
        out.WriteLine(u"");
      }
      out.Write(u"\xD83D");
      if (bytes) {
        out.WriteUtf8("\xC3\xA9", false);
      } else {
        out.Write(u"\u00E9");
      }
      out.Close();
      return dir.ReadFile(name);
    };
    EXPECT_EQ(write("bytes.xml", true), write("units.xml", false));
  }
}

TEST(OutputTextStream, WindowsInputKeepsWindows1252Output) {
  TempDir dir;
  OutputTextStream out;
  out.Create(NativeFileSystem(), dir.Path("out.xml"));
  out.WriteLine(u"caf\u00E9 \u20AC \u4E2D \xD800");
  out.Close();
  EXPECT_EQ(dir.ReadFile("out.xml"), "caf\xE9 \x80 ? ?\r\n");
}

// Characters above ASCII at every place of an eight-character step, and across the block's end.
TEST(OutputTextStream, Windows1252RunsAroundEveryCharacterAboveAscii) {
  TempDir dir;
  OutputTextStream out;
  out.Create(NativeFileSystem(), dir.Path("out.xml"));
  std::string expected;
  for (std::size_t at = 0; at < 20; ++at) {
    Text text(20, u'a');
    text[at] = at % 2 ? u'\u00E9' : u'\u4E2D';
    out.Write(text);
    std::string bytes(20, 'a');
    bytes[at] = at % 2 ? '\xE9' : '?';
    expected += bytes;
  }
  const std::size_t to_block_end = OutputTextStream::kBlockBytes - expected.size() - 3;
  Text across(to_block_end, u'b');
  across += u"\u20AC\u20ACcc\u20AC";
  out.Write(across);
  expected += std::string(to_block_end, 'b') +
              "\x80\x80"
              "cc\x80";
  out.Close();
  EXPECT_EQ(dir.ReadFile("out.xml"), expected);
}

}  // namespace
}  // namespace korvalen
