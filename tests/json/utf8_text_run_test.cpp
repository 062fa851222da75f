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

using RunFunction = std::size_t (*)(const char*, std::uint64_t&, unsigned&);

#ifdef KORVALEN_BLOCK_SCAN_SSE2
// The block ways on their own, from a byte above ASCII as Utf8TextRunPadded calls them.
template <RunFunction non_ascii>
std::size_t FromAscii(const char* p, std::uint64_t& continuations, unsigned& bits) {
  const std::size_t ascii = StringTextRunPadded(p);
  if (static_cast<unsigned char>(p[ascii]) < 0x80) return ascii;
  return ascii + non_ascii(p + ascii, continuations, bits);
}
#endif

struct Way {
  const char* name;
  RunFunction run;
};

// Every way this processor can take; the scalar one first.
std::vector<Way> Ways() {
  std::vector<Way> ways = {{"scalar", Utf8TextRunScalar}, {"padded", Utf8TextRunPadded}};
#ifdef KORVALEN_BLOCK_SCAN_SSE2
  ways.push_back({"sse2", FromAscii<text_run::Sse2Run>});
  if (text_run::HasSsse3Run()) ways.push_back({"ssse3", FromAscii<text_run::Ssse3Run>});
#endif
  return ways;
}

TextRun RunOf(const Way& way, const std::string& padded) {
  TextRun run;
  run.length = way.run(padded.data(), run.continuations, run.bits);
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

bool IsWellFormed(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = CharacterLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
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

// Each way takes only checked text and stops only where it must; over well-formed text they
// all stop at the same byte.
void ExpectEveryWaySound(const std::vector<Way>& ways, const std::string& text) {
  const std::string padded = Padded(text);
  const TextRun scalar = RunOf(ways[0], padded);
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    const TextRun run = RunOf(way, padded);
    ExpectSound(text, run);
    if (IsWellFormed(text)) {
      ASSERT_EQ(run.length, scalar.length) << testing::PrintToString(text);
      ASSERT_EQ(run.continuations, scalar.continuations) << testing::PrintToString(text);
      ASSERT_EQ(run.bits, scalar.bits) << testing::PrintToString(text);
    }
  }
}

TEST(Utf8TextRunTest, EveryWayTakesOnlyCheckedText) {
  const std::vector<Way> ways = Ways();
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
    ExpectEveryWaySound(ways, text);
    if (HasFatalFailure()) return;
  }
}

// Every piece at every offset of the first two blocks, so that each sequence also straddles the
// block boundary and meets the stop right after it.
TEST(Utf8TextRunTest, EachPieceAtEachOffset) {
  const std::vector<Way> ways = Ways();
  for (const std::string& piece : kPieces) {
    for (std::size_t offset = 0; offset < 34; ++offset) {
      for (const std::string& after : {std::string(), std::string("\xC3\xA9tail")}) {
        ExpectEveryWaySound(ways, std::string(offset, 'x') + piece + after);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Each ASCII byte after text beyond ASCII, where the block ways classify it, in the first block
// and in a later one.
TEST(Utf8TextRunTest, EveryAsciiByteStopsTheRunOrNot) {
  const std::vector<Way> ways = Ways();
  for (int byte = 0; byte < 0x80; ++byte) {
    for (std::size_t offset : {0, 5, 14, 15, 16, 30}) {
      const std::string text =
          "\xC3\xA9" + std::string(offset, 'x') + static_cast<char>(byte) + "\xE6\x9D\xB1 tail";
      ExpectEveryWaySound(ways, text);
      if (HasFatalFailure()) return;
      const TextRun run = RunOf(ways.back(), Padded(text));
      EXPECT_EQ(run.length == 2 + offset, IsStop(static_cast<unsigned char>(byte))) << byte;
    }
  }
}

}  // namespace
}  // namespace korvalen::json
