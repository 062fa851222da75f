#include "json/block_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace korvalen::json {
namespace {

// Every byte value at every position of runs up to three blocks long, so that the stop falls
// in the first block, a later one, the overlapping last block and the byte-wise tail.
TEST(BlockScanTest, WriterRunsMatchTheClassTable) {
  for (int stop = 0; stop < 256; ++stop) {
    for (std::size_t length = 1; length <= 48; ++length) {
      for (std::size_t at = 0; at < length; ++at) {
        // Filler of plain ASCII and plain UTF-8 bytes (0xC3 0xA9 is "é").
        std::string text(length, 'a');
        for (std::size_t i = 0; i < length; i += 5) text[i] = static_cast<char>(0xC3);
        for (std::size_t i = 2; i < length; i += 5) text[i] = static_cast<char>(0xA9);
        text[at] = static_cast<char>(stop);
        const char* begin = text.data();
        const char* end = begin + length;
        ASSERT_EQ(ElementsPlainRun(begin, end), PlainRun(begin, end, kClassElementsPlain))
            << "byte " << stop << " at " << at << " of " << length;
        ASSERT_EQ(XpathPlainRun(begin, end), PlainRun(begin, end, kClassXpathPlain))
            << "byte " << stop << " at " << at << " of " << length;
      }
    }
  }
}

// The direct path's string runs, over ASCII filler (every byte above ASCII stops them).
TEST(BlockScanTest, LenientTextRunsMatchTheClassTable) {
  for (int stop = 0; stop < 256; ++stop) {
    for (std::size_t length = 1; length <= 48; ++length) {
      for (std::size_t at = 0; at < length; ++at) {
        std::string text(length, 'a');
        for (std::size_t i = 3; i < length; i += 7) text[i] = ' ';
        text[at] = static_cast<char>(stop);
        const char* begin = text.data();
        const char* end = begin + length;
        for (const CharClass bits : {kClassLenientText, kClassLenientItem}) {
          ASSERT_EQ(LenientTextRun(begin, end, bits), PlainRun(begin, end, bits))
              << "byte " << stop << " at " << at << " of " << length << " class " << bits;
        }
      }
    }
  }
}

TEST(BlockScanTest, StringRunStopsWhereTheClassTableDoes) {
  for (int stop = 0; stop < 256; ++stop) {
    for (std::size_t at = 0; at < 40; ++at) {
      // The zero mark after the text, then the padding the scan may read.
      std::string text(at, 'x');
      text += static_cast<char>(stop);
      text += "tail";
      text += '\0';
      text.append(16, '\0');
      const std::size_t expected =
          PlainRun(text.data(), text.data() + text.size(), kClassStringPlain);
      ASSERT_EQ(StringPlainRunPadded(text.data()), expected) << "byte " << stop << " at " << at;
    }
  }
}

// A key's run ends at its quotes, its colon and blanks: in bytes and in 16-bit units, at every
// offset of the first blocks and the tail, with text after the stop and without.
TEST(BlockScanTest, KeyRunStopsWhereTheClassTableDoes) {
  for (int stop = 0; stop < 0x100; ++stop) {
    for (std::size_t at = 0; at < 40; ++at) {
      std::string bytes(at, 'k');
      bytes += static_cast<char>(stop);
      bytes += "key";
      const std::u16string units(bytes.begin(), bytes.end());
      for (const std::size_t length : {at + 1, bytes.size()}) {
        const char* begin = bytes.data();
        ASSERT_EQ(KeyTextRun(begin, begin + length), RunUntil(begin, begin + length, kClassKeySign))
            << "byte " << stop << " at " << at;
        const char16_t* wide = units.data();
        ASSERT_EQ(KeyTextRun(wide, wide + length), RunUntil(wide, wide + length, kClassKeySign))
            << "unit " << stop << " at " << at;
      }
    }
  }
}

}  // namespace
}  // namespace korvalen::json
