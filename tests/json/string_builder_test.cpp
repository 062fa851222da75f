/*
 * Checks cStringBuilder, a growable UTF-16 buffer whose capacity rises by whole chunks of a
 * settable size, 8192 by default. Holding makes a builder with a chosen chunk and text.
 * ExpectRefused snapshots text, length, capacity and chunk size before an action, so a refused
 * call can be shown to throw JsonError with the given number while changing none of them. The
 * tests cover growth arithmetic, insertion and removal at zero-based offsets, text replacement and
 * clearing, one-based Find in binary and case-folding modes, and HeapMinimize trimming spare room.
 */
#include "json/string_builder.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "json/json_error.h"

namespace korvalen::json {
namespace {

std::u16string Repeat(char16_t c, std::size_t n) { return std::u16string(n, c); }

// The chunk is set before the append, so even the first growth uses it; for example, Holding(u"a",
// 4) has capacity 4.
cStringBuilder Holding(const std::u16string& text, std::int32_t chunk = 8192) {
  cStringBuilder b;
  b.SetChunkSize(chunk);
  b.Append(text);
  return b;
}

// Runs `action` on `b`, expects JsonError `number`, and checks that the builder is untouched.
void ExpectRefused(cStringBuilder& b, int number,
                   const std::function<void(cStringBuilder&)>& action, const std::string& what) {
  // Snapshots are taken before the action and compared after it, so any partial change made before
  // the throw would show up.
  const std::u16string text = b.toString();
  const std::int32_t capacity = b.Capacity();
  const std::int32_t chunk = b.ChunkSize();
  try {
    action(b);
    // Reached only if the action returns normally; exceptions other than JsonError propagate and
    // fail the test.
    ADD_FAILURE() << what << ": no error raised";
  } catch (const JsonError& e) {
    EXPECT_EQ(e.number, number) << what;
  }
  EXPECT_EQ(b.toString(), text) << what;
  EXPECT_EQ(b.Length(), static_cast<std::int32_t>(text.size())) << what;
  EXPECT_EQ(b.Capacity(), capacity) << what;
  EXPECT_EQ(b.ChunkSize(), chunk) << what;
}

// A fresh builder owns no storage, and empty appends and inserts at 0 need no room, so capacity
// must stay 0.
TEST(StringBuilder, StartsEmptyWithTheDefaultChunkAndAllocatesNothingForEmptyText) {
  cStringBuilder b;
  EXPECT_EQ(b.Length(), 0);
  EXPECT_EQ(b.Capacity(), 0);
  EXPECT_EQ(b.ChunkSize(), 8192);
  EXPECT_EQ(b.toString(), u"");
  b.Append(u"");
  b.Insert(0, u"");
  EXPECT_EQ(b.Capacity(), 0);
  EXPECT_EQ(b.toString(), u"");
}

// The capacity field is the value expected after all pieces have been appended in order.
struct GrowthCase {
  const char* name;
  std::int32_t chunk;
  std::vector<std::u16string> pieces;
  std::int32_t capacity;
};

// Growth adds the fewest whole chunks of the current size that make the text fit: ten characters
// at chunk 4 need 0 + 3 × 4 = 12, while ab then cdefghij at chunk 3 take 3 first and then need 10,
// rising to 12 in one step.
TEST(StringBuilder, GrowsByTheSmallestWholeNumberOfChunks) {
  const GrowthCase cases[] = {
      {"one character, default chunk", 8192, {u"x"}, 8192},
      {"exactly one chunk", 8192, {Repeat(u'x', 8192)}, 8192},
      {"one past a chunk", 8192, {Repeat(u'x', 8193)}, 16384},
      {"ten characters, chunk 4", 4, {u"abcdefghij"}, 12},
      {"filling the spare room does not grow", 4, {u"ab", u"cd"}, 4},
      {"one character past full", 4, {u"abcd", u"e"}, 8},
      {"several chunks in one growth", 3, {u"ab", u"cdefghij"}, 12},
      {"chunk 1 grows to the exact length", 1, {u"abc", u"de"}, 5},
  };
  for (const GrowthCase& c : cases) {
    cStringBuilder b;
    b.SetChunkSize(c.chunk);
    std::u16string expected;
    for (const std::u16string& piece : c.pieces) {
      b.Append(piece);
      expected += piece;
    }
    EXPECT_EQ(b.Capacity(), c.capacity) << c.name;
    EXPECT_EQ(b.Length(), static_cast<std::int32_t>(expected.size())) << c.name;
    EXPECT_EQ(b.toString(), expected) << c.name;
  }
}

// After the chunk changes to 10, the capacity of 4 stays; appending four more needs 5, so one
// chunk of 10 is added, giving 14, which is not a multiple of 10.
TEST(StringBuilder, ANewChunkSizeAppliesToLaterGrowthOnly) {
  cStringBuilder b = Holding(u"a", 4);
  b.SetChunkSize(10);
  EXPECT_EQ(b.Capacity(), 4);
  b.Append(u"bcde");
  EXPECT_EQ(b.Capacity(), 14) << "4 from the first chunk plus one chunk of 10";
  EXPECT_EQ(b.toString(), u"abcde");
}

// Mixes the three append forms at chunk 3 over 100 steps; capacity only grows by 3 from 0 and
// stops once the text fits, so it stays a multiple of 3 with less than one chunk spare.
TEST(StringBuilder, KeepsEveryPieceInOrderAcrossManyGrowths) {
  cStringBuilder b;
  b.SetChunkSize(3);
  std::u16string expected;
  for (int i = 0; i < 100; ++i) {
    // Cycles through a to z so that each piece differs from the one before it.
    const char16_t c = static_cast<char16_t>(u'a' + i % 26);
    if (i % 3 == 0) {
      b.Append(c);
    } else if (i % 3 == 1) {
      b.Append(std::u16string(1, c) + u"!");
    } else {
      b.AppendByVal(std::u16string(2, c));
    }
    // Mirrors the branch taken above, so expected holds the same pieces in the same order.
    expected += i % 3 == 0 ? std::u16string(1, c)
                           : (i % 3 == 1 ? std::u16string(1, c) + u"!" : std::u16string(2, c));
  }
  EXPECT_EQ(b.toString(), expected);
  EXPECT_EQ(b.Capacity() % 3, 0);
  EXPECT_LT(b.Capacity() - b.Length(), 3);
}

// CR LF is added even after an empty piece, which produces the blank line between one and two.
TEST(StringBuilder, AppendNLEndsThePieceWithCrLf) {
  cStringBuilder b;
  b.AppendNL(u"one");
  b.AppendNL(u"");
  b.Append(u"two");
  EXPECT_EQ(b.toString(), u"one\r\n\r\ntwo");
}

// Ten characters at chunk 4 grow to 12. A shorter replacement only lowers the length, so c, at
// position 3 of the old text, now sits beyond the length, where Find does not look.
TEST(StringBuilder, TheStringReplacesTheTextAndOnlyTheEmptyTextDropsTheStorage) {
  cStringBuilder b;
  b.SetChunkSize(4);
  b.TheString(u"abcdefghij");
  EXPECT_EQ(b.toString(), u"abcdefghij");
  EXPECT_EQ(b.Capacity(), 12);
  b.TheString(u"xy");
  EXPECT_EQ(b.toString(), u"xy");
  EXPECT_EQ(b.Length(), 2);
  EXPECT_EQ(b.Capacity(), 12) << "a shorter text keeps the capacity";
  EXPECT_EQ(b.Find(u"c", 1, CompareMode::kBinary), 0) << "the old text is spare room now";
  // The empty text is the one replacement that frees the storage.
  b.TheString(u"");
  EXPECT_EQ(b.Length(), 0);
  EXPECT_EQ(b.Capacity(), 0);
  EXPECT_EQ(b.toString(), u"");
}

// 20000 characters at chunk 8192 need three chunks, 24576; Clear frees the storage but keeps the
// chunk size, so the next append allocates one chunk again.
TEST(StringBuilder, ClearDropsTheStorageAndTheBuilderCanBeReused) {
  cStringBuilder b = Holding(Repeat(u'x', 20000));
  EXPECT_EQ(b.Capacity(), 24576);
  b.Clear();
  EXPECT_EQ(b.Capacity(), 0);
  EXPECT_EQ(b.Length(), 0);
  EXPECT_EQ(b.ChunkSize(), 8192);
  b.Append(u"again");
  EXPECT_EQ(b.toString(), u"again");
  EXPECT_EQ(b.Capacity(), 8192);
}

// Offsets run from 0 to Length inclusive, so 3 on abc appends. In the grown case abcd fills chunk
// 4, and two more characters need 6, so one chunk is added, giving 8.
TEST(StringBuilder, InsertOpensAGapAtAZeroBasedOffset) {
  const struct {
    std::int32_t index;
    std::u16string piece;
    std::u16string expected;
  } cases[] = {{0, u"x", u"xabc"}, {3, u"x", u"abcx"}, {1, u"xy", u"axybc"}, {2, u"", u"abc"}};
  for (const auto& c : cases) {
    cStringBuilder b = Holding(u"abc");
    b.Insert(c.index, c.piece);
    EXPECT_EQ(b.toString(), c.expected) << "at " << c.index;
    EXPECT_EQ(b.Length(), static_cast<std::int32_t>(c.expected.size()));
  }
  cStringBuilder grown = Holding(u"abcd", 4);
  grown.InsertByVal(2, u"XY");
  EXPECT_EQ(grown.toString(), u"abXYcd");
  EXPECT_EQ(grown.Capacity(), 8);
}

// Remove takes a zero-based start and a count; a count of 0 at the end and removing everything are
// allowed, and the capacity stays at the default chunk that Holding allocated.
TEST(StringBuilder, RemoveClosesTheRangeAndKeepsTheCapacity) {
  const struct {
    std::int32_t index, len;
    std::u16string expected;
  } cases[] = {{1, 1, u"ac"}, {3, 0, u"abc"}, {0, 3, u""}, {0, 1, u"bc"}, {2, 1, u"ab"}};
  for (const auto& c : cases) {
    cStringBuilder b = Holding(u"abc");
    b.Remove(c.index, c.len);
    EXPECT_EQ(b.toString(), c.expected) << c.index << "," << c.len;
    EXPECT_EQ(b.Length(), static_cast<std::int32_t>(c.expected.size()));
    EXPECT_EQ(b.Capacity(), 8192);
  }
}

// Negative offsets, lengths and chunk sizes give kJsonInvalidArgument, starts or ranges past the
// end of abc give kJsonSubscriptOutOfRange, and chunk sizes of 2^30 or more give kJsonOverflow.
// Remove(1, INT_MAX) has an end past 32 bits and must still count as out of range.
TEST(StringBuilder, RefusesOutOfRangeAndNegativeArgumentsWithoutChangingAnything) {
  const struct {
    const char* name;
    int number;
    std::function<void(cStringBuilder&)> action;
  } cases[] = {
      {"Insert past the end", kJsonSubscriptOutOfRange, [](auto& b) { b.Insert(4, u"x"); }},
      {"Insert far past the end", kJsonSubscriptOutOfRange,
       [](auto& b) { b.InsertByVal(INT_MAX, u"x"); }},
      {"Insert at a negative offset", kJsonInvalidArgument, [](auto& b) { b.Insert(-1, u"x"); }},
      {"Remove running past the end", kJsonSubscriptOutOfRange, [](auto& b) { b.Remove(2, 2); }},
      {"Remove starting past the end", kJsonSubscriptOutOfRange, [](auto& b) { b.Remove(4, 0); }},
      {"Remove whose end overflows 32 bits", kJsonSubscriptOutOfRange,
       [](auto& b) { b.Remove(1, INT_MAX); }},
      {"Remove at a negative offset", kJsonInvalidArgument, [](auto& b) { b.Remove(-1, 1); }},
      {"Remove of a negative length", kJsonInvalidArgument, [](auto& b) { b.Remove(2, -1); }},
      {"chunk size 0", kJsonInvalidArgument, [](auto& b) { b.SetChunkSize(0); }},
      {"negative chunk size", kJsonInvalidArgument, [](auto& b) { b.SetChunkSize(INT_MIN); }},
      {"chunk size 2^30", kJsonOverflow, [](auto& b) { b.SetChunkSize(1 << 30); }},
      {"chunk size above 2^30", kJsonOverflow, [](auto& b) { b.SetChunkSize(INT_MAX); }},
  };
  // Each case gets a fresh builder, so a change made by one cannot mask another.
  for (const auto& c : cases) {
    cStringBuilder b = Holding(u"abc");
    ExpectRefused(b, c.number, c.action, c.name);
  }
}

// The largest accepted chunk size is one below the overflow bound.
TEST(StringBuilder, AcceptsAChunkSizeJustBelowTwoToTheThirty) {
  cStringBuilder b;
  b.SetChunkSize((1 << 30) - 1);
  EXPECT_EQ(b.ChunkSize(), (1 << 30) - 1);
}

TEST(StringBuilder, RefusesAGrowthWhoseCapacityWouldReachTwoToTheThirty) {
  // A one-character chunk, then a huge one: the next growth would make 1 + (2^30 - 1).
  const std::vector<std::pair<const char*, std::function<void(cStringBuilder&)>>> growths = {
      {"Append", [](auto& b) { b.Append(u"bc"); }},
      {"AppendNL", [](auto& b) { b.AppendNL(u""); }},
      {"Insert", [](auto& b) { b.Insert(0, u"bc"); }},
      {"TheString", [](auto& b) { b.TheString(u"bc"); }},
  };
  for (const auto& [name, action] : growths) {
    // Chunk 1 leaves capacity exactly 1 for a, so any growth with the huge chunk would reach 2^30.
    cStringBuilder b = Holding(u"a", 1);
    b.SetChunkSize((1 << 30) - 1);
    // Each growing operation is refused with the builder unchanged, including TheString, which
    // would otherwise replace the text.
    ExpectRefused(b, kJsonOverflow, action, name);
    // An empty append needs no growth, so it succeeds and shows the builder still works after the
    // refusal.
    b.Append(u"");
    EXPECT_EQ(b.toString(), u"a") << name << ": still usable";
  }
}

// The start is one-based and so is the result, with 0 for not found. A start of 0 or below
// searches from the beginning, a start past the length finds nothing, and an empty needle matches
// at the start only if the start lies within the text, so the empty text never matches.
TEST(StringBuilder, FindReturnsAOneBasedPositionOrZero) {
  const struct {
    std::u16string text, needle;
    std::int32_t start;
    CompareMode mode;
    std::int32_t expected;
  } cases[] = {
      {u"abc", u"c", 1, CompareMode::kBinary, 3},
      {u"abc", u"C", 1, CompareMode::kText, 3},
      {u"abc", u"C", 1, CompareMode::kBinary, 0},
      {u"abc", u"b", 0, CompareMode::kBinary, 2},
      {u"abc", u"b", INT_MIN, CompareMode::kText, 2},
      {u"abcabc", u"bc", 3, CompareMode::kBinary, 5},
      {u"abcabc", u"BC", 3, CompareMode::kText, 5},
      {u"abc", u"b", 3, CompareMode::kBinary, 0},
      {u"abc", u"c", 4, CompareMode::kBinary, 0},
      {u"abc", u"c", INT_MAX, CompareMode::kText, 0},
      {u"abc", u"abcd", 1, CompareMode::kBinary, 0},
      {u"abc", u"ABCD", 1, CompareMode::kText, 0},
      {u"abc", u"", 2, CompareMode::kBinary, 2},
      {u"abc", u"", 2, CompareMode::kText, 2},
      {u"abc", u"", 4, CompareMode::kBinary, 0},
      {u"", u"", 1, CompareMode::kBinary, 0},
      {u"", u"a", 1, CompareMode::kText, 0},
  };
  for (const auto& c : cases) {
    // Find is called on a const builder, so searching must not change it.
    const cStringBuilder b = Holding(c.text);
    EXPECT_EQ(b.Find(c.needle, c.start, c.mode), c.expected)
        << "start " << c.start << ", mode " << static_cast<int>(c.mode) << ", needle length "
        << c.needle.size();
  }
}

// kText folds case one character for one across Latin-1, Latin Extended-A, Greek and Cyrillic; the
// Straße needle at 8 follows the seven characters before it. Sharp s never matches SS, and the
// multiplication sign is not folded.
TEST(StringBuilder, FindIgnoringCaseFoldsLettersBeyondAscii) {
  const std::u16string text =
      u"Stra\u00DFe \u00C9COLE \u0141\u00F3d\u017A \u03A9\u03BC\u03AD\u03B3\u03B1 "
      u"\u0421\u041B\u041E\u0412\u041E";
  const struct {
    std::u16string needle;
    std::int32_t expected;
  } cases[] = {
      {u"\u00E9cole", 8},                       // Latin-1 capital E acute
      {u"\u0142\u00D3D\u0179", 14},             // Latin Extended-A, both directions
      {u"\u03C9\u039C", 19},                    // Greek
      {u"\u0441\u043B\u043E\u0432\u043E", 25},  // Cyrillic
      {u"STRASSE", 0},                          // one character never matches two
      {u"\u00D7", 0},                           // the multiplication sign is no letter
  };
  const cStringBuilder b = Holding(text);
  for (const auto& c : cases) {
    EXPECT_EQ(b.Find(c.needle, 1, CompareMode::kText), c.expected) << c.expected;
  }
  // The division and multiplication signs differ by 0x20, as case pairs in that block do, yet they
  // must not match.
  EXPECT_EQ(Holding(u"\u00F7").Find(u"\u00D7", 1, CompareMode::kText), 0);
}

// Remove leaves xyz in the spare room; neither a match there nor one crossing the length, such as
// cx, may be found.
TEST(StringBuilder, SpareRoomAfterTheTextNeverMatches) {
  cStringBuilder b = Holding(u"abcxyz");
  b.Remove(3, 3);
  ASSERT_EQ(b.toString(), u"abc");
  for (CompareMode mode : {CompareMode::kBinary, CompareMode::kText}) {
    EXPECT_EQ(b.Find(u"x", 1, mode), 0);
    EXPECT_EQ(b.Find(u"cx", 1, mode), 0);
    EXPECT_EQ(b.Find(u"c", 1, mode), 3);
  }
}

TEST(StringBuilder, HeapMinimizeLeavesAtMostOneChunkOfSpareRoomAndKeepsTheText) {
  cStringBuilder b = Holding(Repeat(u'x', 19990) + u"0123456789");
  // Capacity 24576 and 1000 characters remain, so 23576 spare goes to 15384 and then 7192,
  // stopping once spare room is no longer above one chunk and leaving 8192.
  b.Remove(990, 19000);
  ASSERT_EQ(b.Capacity(), 24576);
  b.HeapMinimize();
  EXPECT_EQ(b.Capacity(), 8192);
  EXPECT_EQ(b.toString(), Repeat(u'x', 990) + u"0123456789");

  // 24576 spare goes to 16384 and then 8192, which is not above the chunk, so trimming stops
  // there.
  cStringBuilder emptied = Holding(Repeat(u'x', 20000));
  emptied.Remove(0, 20000);
  emptied.HeapMinimize();
  EXPECT_EQ(emptied.Capacity(), 8192) << "spare room of exactly one chunk stays";

  // abcde at chunk 4 has capacity 8, and its spare room of 3 is not above 4. After Remove leaves
  // a, the spare room of 7 drops one chunk to 4, and three more characters then fit without
  // growing.
  cStringBuilder small = Holding(u"abcde", 4);
  small.HeapMinimize();
  EXPECT_EQ(small.Capacity(), 8) << "three spare characters are less than a chunk";
  small.Remove(1, 4);
  small.HeapMinimize();
  EXPECT_EQ(small.Capacity(), 4);
  small.Append(u"bcd");
  EXPECT_EQ(small.Capacity(), 4);
  EXPECT_EQ(small.toString(), u"abcd");

  cStringBuilder fresh;
  fresh.HeapMinimize();
  // A builder without storage has nothing to trim, and trimming must not allocate.
  EXPECT_EQ(fresh.Capacity(), 0);
}

TEST(StringBuilder, HeapMinimizeTakesOffWholeChunksOfTheCurrentSize) {
  cStringBuilder b = Holding(Repeat(u'x', 30), 10);  // capacity 30
  b.Remove(0, 29);
  b.SetChunkSize(7);
  b.HeapMinimize();  // spare 29 -> 22 -> 15 -> 8 -> 1, which is no longer above 7
  // Chunks come off at the current size of 7, not the 10 used to grow, so a capacity of 30 can end
  // at 2, below either chunk size.
  EXPECT_EQ(b.Capacity(), 2);
  EXPECT_EQ(b.toString(), u"x");
}

}  // namespace
}  // namespace korvalen::json
