/*
 * Tests the low-level byte copy and the BufferedWriter that collects small appends and single
 * bytes into blocks before handing them to a StringSink. Both tests compare against a byte string
 * built in parallel by plain std::string operations, so any lost, reordered or stray byte shows up
 * as a mismatch.
 */
#include "convert/byte_sink.h"

#include <gtest/gtest.h>

#include <string>

namespace korvalen {
namespace {

// The short copies move overlapping pieces: every length must land whole, and nothing around it.
TEST(CopyBytes, CopiesEveryLengthExactlyAndTouchesNothingAround) {
  std::string source;
  // The source cycles through 75 consecutive characters, so neighbouring bytes always differ and a
  // byte copied from the wrong place changes the result.
  for (int i = 0; i < 80; ++i) source.push_back(static_cast<char>('0' + i % 75));
  for (std::size_t count = 0; count <= 64; ++count) {
    for (std::size_t offset = 0; offset < 3; ++offset) {
      // Guard bytes of '#' on both sides catch writes outside the target range, and offsets 0 to 2
      // shift the start of both source and target.
      std::string target(100, '#');
      CopyBytes(target.data() + 8 + offset, source.data() + offset, count);
      std::string expected(100, '#');
      expected.replace(8 + offset, count, source, offset, count);
      ASSERT_EQ(target, expected) << "count " << count << ", offset " << offset;
    }
  }
}

TEST(BufferedWriter, HandsOnEveryByteInOrderAcrossBlocks) {
  StringSink sink;
  std::string expected;
  {
    // kMostRoom is also used below to size a piece that cannot fit in the buffer at once.
    BufferedWriter writer(sink, BufferedWriter::kMostRoom);
    for (int i = 0; i < 5000; ++i) {
      const std::string piece(static_cast<std::size_t>(i % 97), static_cast<char>('a' + i % 26));
      writer.Append(piece);
      writer.Put('|');
      expected += piece + '|';
    }
    // At twice the room plus 5 bytes, this append must be passed on in more than one block, or
    // directly, and still arrive whole and after everything before it.
    const std::string longer(BufferedWriter::kMostRoom * 2 + 5, 'L');
    writer.Append(longer);
    expected += longer;
    writer.Flush();
  }
  EXPECT_EQ(sink.bytes(), expected);
}

}  // namespace
}  // namespace korvalen
