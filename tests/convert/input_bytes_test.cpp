/*
 * Tests that InputBytes drops a leading byte order mark and hands out UTF-8, whatever the pace of
 * its input. PieceFile feeds the file in short reads and ReadAll drains the InputBytes in
 * fixed-size blocks until a read returns zero. It asks for the mark flag only once the data is
 * used up. Each case runs over every pairing of piece and block size, so a mark split across
 * reads, or a block too small for one decoded character, must still give the same bytes and flag.
 */
#include "convert/input_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace korvalen {
namespace {

// A file that hands out at most `piece` bytes a read, as a pipe may.
class PieceFile final : public InputFile {
 public:
  PieceFile(std::string bytes, std::size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    // Room, piece and remaining bytes take the smallest of the three. At the end this is zero,
    // which ReadAll takes as the end of input. at_ only grows by this count, so the subtraction
    // cannot wrap.
    const std::size_t count = std::min({size, piece_, bytes_.size() - at_});
    std::memcpy(buffer, bytes_.data() + at_, count);
    at_ += count;
    return count;
  }

 private:
  std::string bytes_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

struct Read {
  std::string bytes;
  bool byte_order_mark;
};

Read ReadAll(const std::string& file, InputCode code, std::size_t piece, std::size_t block) {
  PieceFile input(file, piece);
  InputBytes bytes(input, code);
  Read read{{}, false};
  std::string buffer(block, '\0');
  // The loop stops at the first zero-count read; a zero from InputBytes is taken as the end of
  // input.
  while (const std::size_t count = bytes.Read(buffer.data(), buffer.size())) {
    read.bytes.append(buffer.data(), count);
  }
  read.byte_order_mark = bytes.byte_order_mark();
  return read;
}

// The mark is found however the file's first bytes arrive and whatever room the reader gives.
TEST(InputBytesTest, FindsTheMarkInShortReadsAndSmallBlocks) {
  struct Case {
    const char* name;
    std::string file;
    InputCode code;
    std::string utf8;
    bool mark;
  };
  // In "utf16 le", FF FE is the mark and the pairs '[' 00, E9 00, ']' 00 decode to "[é]", which is
  // C3 A9 inside brackets in UTF-8. In "windows-1252 mark", the UTF-8 mark is still dropped and E9
  // becomes C3 A9.
  const Case cases[] = {
      {"plain", "[\"caf\xC3\xA9\"]", InputCode::kUtf16MarkElseUtf8, "[\"caf\xC3\xA9\"]", false},
      {"utf8 mark", "\xEF\xBB\xBF[1]", InputCode::kUtf16MarkElseUtf8, "[1]", true},
      {"utf8 mark alone", "\xEF\xBB\xBF", InputCode::kUtf16MarkElseUtf8, "", true},
      {"utf8 mark, one byte",
       "\xEF\xBB\xBF"
       "7",
       InputCode::kUtf16MarkElseUtf8, "7", true},
      {"empty", "", InputCode::kUtf16MarkElseUtf8, "", false},
      {"one byte", "7", InputCode::kUtf16MarkElseUtf8, "7", false},
      {"two bytes", "[]", InputCode::kUtf16MarkElseUtf8, "[]", false},
      {"utf16 le", std::string("\xFF\xFE[\0\xE9\0]\0", 8), InputCode::kUtf16MarkElseUtf8,
       "[\xC3\xA9]", true},
      {"utf16 be", std::string("\xFE\xFF\0[\0\xE9\0]", 8), InputCode::kUtf16MarkElseUtf8,
       "[\xC3\xA9]", true},
      // A forced one-byte code reads a UTF-16 mark as text.
      {"forced utf8", std::string("\xFF\xFE[\0", 4), InputCode::kUtf8,
       std::string("\xFF\xFE[\0", 4), false},
      {"windows-1252 mark", "\xEF\xBB\xBF\xE9", InputCode::kWindows1252, "\xC3\xA9", true},
  };
  for (const Case& c : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{4096}}) {
      // A block of 1 is smaller than the two bytes é becomes, so the expected output needs the
      // rest of a character to come out in later calls.
      for (const std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
        SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece) + ", blocks of " +
                     std::to_string(block));
        const Read read = ReadAll(c.file, c.code, piece, block);
        EXPECT_EQ(read.bytes, c.utf8);
        EXPECT_EQ(read.byte_order_mark, c.mark);
      }
    }
  }
}

}  // namespace
}  // namespace korvalen
