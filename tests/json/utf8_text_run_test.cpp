#include "json/utf8_text_run.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "json/utf8.h"

namespace korvalen::json {
namespace {

struct TextRun {
  std::size_t length = 0;
  std::uint64_t continuations = 0;
  unsigned bits = 0;
};

// The text, then a quote, the zero the reader puts at its buffer's end and the padding.
std::string Padded(const std::string& text) { return text + '"' + std::string(17, '\0'); }

TextRun BlockRun(const std::string& padded) {
  TextRun run;
  run.length = Utf8TextRunPadded(padded.data(), run.continuations, run.bits);
  return run;
}

TextRun ScalarRun(const std::string& padded) {
  TextRun run;
  run.length = Utf8TextRunScalar(padded.data(), run.continuations, run.bits);
  return run;
}

bool IsStop(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\' || c == '&' || c == '<' || c == '>' || c == 0x7F;
}

// Pieces the texts are made of: plain ASCII, stops, every kind of well-formed sequence and the
// ill-formed ones a block check could let through (overlong, surrogate, above U+10FFFF, cut).
const std::vector<std::string> kPieces = {
    "a",
    "word ",
    "\"",
    "\\",
    "&",
    "<",
    ">",
    "\x7F",
    "\x01",
    "\xC3\xA9",
    "\xC2\xA0",
    "\xDF\xBF",
    "\xD0\xBC",
    "\xE6\x9D\xB1",
    "\xE0\xA0\x80",
    "\xED\x9F\xBF",
    "\xEF\xBF\xBD",
    "\xEE\x80\x80",
    "\xF0\x9F\x98\x80",
    "\xF4\x8F\xBF\xBF",
    "\xF1\x80\x80\x80",
    // ill-formed
    "\x80",
    "\xBF",
    "\xC0\x80",
    "\xC1\xBF",
    "\xE0\x80\x80",
    "\xE0\x9F\xBF",
    "\xED\xA0\x80",
    "\xED\xBF\xBF",
    "\xF0\x80\x80\x80",
    "\xF0\x8F\xBF\xBF",
    "\xF4\x90\x80\x80",
    "\xF5\x80\x80\x80",
    "\xFF",
    "\xC3",
    "\xE6\x9D",
    "\xF0\x9F\x98",
};

// The length of the well-formed character at `at`, 1 for ASCII; 0 when it is ill-formed.
std::size_t CharacterLength(const std::string& text, std::size_t at) {
  if (static_cast<unsigned char>(text[at]) < 0x80) return 1;
  return WellFormedUtf8Length(std::string_view(text).substr(at));
}

// What the run must be: it takes no stop and no ill-formed sequence and counts what it took. It
// ends at a stop, or before an ill-formed sequence: early only where one follows before the next
// stop, for the caller to check one character at a time.
void ExpectSound(const std::string& text, const TextRun& run) {
  const std::string shown = testing::PrintToString(text);
  std::size_t at = 0;
  std::uint64_t continuations = 0;
  unsigned bits = 0;
  while (at < run.length) {
    ASSERT_LT(at, text.size()) << shown;
    const auto c = static_cast<unsigned char>(text[at]);
    ASSERT_FALSE(IsStop(c)) << "took a stop at " << at << " in " << shown;
    const std::size_t length = CharacterLength(text, at);
    ASSERT_NE(length, 0u) << "took an ill-formed sequence at " << at << " in " << shown;
    if (c >= 0x80) {
      continuations += length - 1;
      bits |= kTextNonAscii | (c == 0xC2 || c == 0xEF ? kTextRare : 0u);
    }
    at += length;
  }
  ASSERT_EQ(at, run.length) << "ended inside a character in " << shown;
  EXPECT_EQ(run.continuations, continuations) << shown;
  EXPECT_EQ(run.bits, bits) << shown;
  for (std::size_t next = at;
       next < text.size() && !IsStop(static_cast<unsigned char>(text[next]));) {
    const std::size_t length = CharacterLength(text, next);
    if (length == 0) return;
    next += length;
    ASSERT_TRUE(next < text.size() && !IsStop(static_cast<unsigned char>(text[next])))
        << "stopped early at " << at << " in well-formed text " << shown;
  }
}

TEST(Utf8TextRunTest, BlockAndScalarScansAgreeAndTakeOnlyCheckedText) {
  std::mt19937 random(20261213);
  for (int round = 0; round < 40000; ++round) {
    std::string text;
    const int pieces = static_cast<int>(random() % 40);
    // Mostly well-formed text, so that runs cross many blocks before they stop.
    const std::size_t choices = round % 4 == 0 ? kPieces.size() : 21;
    for (int i = 0; i < pieces; ++i) {
      const std::size_t pick = random() % choices;
      if (round % 4 != 0 && IsStop(static_cast<unsigned char>(kPieces[pick][0]))) continue;
      text += kPieces[pick];
    }
    const std::string padded = Padded(text);
    const TextRun block = BlockRun(padded);
    const TextRun scalar = ScalarRun(padded);
    ASSERT_EQ(block.length, scalar.length) << testing::PrintToString(text);
    ASSERT_EQ(block.continuations, scalar.continuations) << testing::PrintToString(text);
    ASSERT_EQ(block.bits, scalar.bits) << testing::PrintToString(text);
    ExpectSound(text, block);
  }
}

// Every piece at every offset of the first two blocks, so that each sequence also straddles the
// block boundary and meets the stop right after it.
TEST(Utf8TextRunTest, EachPieceAtEachOffset) {
  for (const std::string& piece : kPieces) {
    for (std::size_t offset = 0; offset < 34; ++offset) {
      for (const std::string& after : {std::string(), std::string("\xC3\xA9tail")}) {
        const std::string text = std::string(offset, 'x') + piece + after;
        const std::string padded = Padded(text);
        const TextRun block = BlockRun(padded);
        const TextRun scalar = ScalarRun(padded);
        ASSERT_EQ(block.length, scalar.length) << testing::PrintToString(text);
        ASSERT_EQ(block.continuations, scalar.continuations) << testing::PrintToString(text);
        ExpectSound(text, block);
      }
    }
  }
}

}  // namespace
}  // namespace korvalen::json
