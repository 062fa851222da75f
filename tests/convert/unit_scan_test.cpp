#include "convert/unit_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "convert/xml_text_ops.h"

namespace korvalen {
namespace {

struct Found {
  std::size_t first;
  std::size_t count;
  std::vector<std::size_t> all;
  bool operator==(const Found&) const = default;
};

template <bool Blocks>
Found Scan(TextView s, const unit_scan::UnitSet& marks) {
  Found found{unit_scan::FindFirst<Blocks>(s, marks), unit_scan::Count<Blocks>(s, marks), {}};
  unit_scan::ForEach<Blocks>(s, marks, [&](std::size_t at) { found.all.push_back(at); });
  return found;
}

Found Expected(TextView s, TextView marks) {
  Found found{s.size(), 0, {}};
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (marks.find(s[i]) == TextView::npos) continue;
    if (found.count++ == 0) found.first = i;
    found.all.push_back(i);
  }
  return found;
}

// Marks at every position of texts up to three blocks long, so that they fall in a whole block,
// in the overlapping last one and in a text too short for a block. The filler holds units whose
// low byte is a mark's (U+013A, U+7B00) and a set member above ASCII.
TEST(UnitScanTest, BlocksFindWhatOneUnitAtATimeFinds) {
  const TextView sets[] = {u":", u"\"{}]", u"{}]\u20AC", u"abcde"};
  for (const TextView set : sets) {
    const unit_scan::UnitSet marks(set);
    for (std::size_t length = 0; length <= 26; ++length) {
      for (std::size_t at = 0; at <= length; ++at) {
        Text text(length, u'x');
        for (std::size_t i = 1; i < length; i += 3) text[i] = i % 2 ? u'\u013A' : u'\u7B00';
        if (at < length) text[at] = set.front();
        if (length > 3 && at + 2 < length) text[at + 2] = set.back();
        const Found expected = Expected(text, set);
        ASSERT_EQ(Scan<true>(text, marks), expected) << "length " << length << " at " << at;
        ASSERT_EQ(Scan<false>(text, marks), expected) << "length " << length << " at " << at;
      }
    }
  }
}

// The same over UTF-8 bytes, whose sets are ASCII: the filler's bytes above ASCII have a mark's
// low seven bits.
TEST(UnitScanTest, ByteBlocksFindWhatOneByteAtATimeFinds) {
  const TextView sets[] = {u":", u"\"{}]", u",", u"abcde"};
  for (const TextView set : sets) {
    const unit_scan::UnitSet marks(set);
    for (std::size_t length = 0; length <= 50; ++length) {
      for (std::size_t at = 0; at <= length; ++at) {
        std::string text(length, 'x');
        for (std::size_t i = 1; i < length; i += 3) text[i] = static_cast<char>(set.back() | 0x80);
        if (at < length) text[at] = static_cast<char>(set.front());
        if (length > 3 && at + 2 < length) text[at + 2] = static_cast<char>(set.back());
        Found expected{text.size(), 0, {}};
        for (std::size_t i = 0; i < text.size(); ++i) {
          if (set.find(static_cast<unsigned char>(text[i])) == TextView::npos) continue;
          if (expected.count++ == 0) expected.first = i;
          expected.all.push_back(i);
        }
        for (const bool blocks : {true, false}) {
          const std::string_view s = text;
          Found found{
              blocks ? unit_scan::FindFirst<true>(s, marks) : unit_scan::FindFirst<false>(s, marks),
              blocks ? unit_scan::Count<true>(s, marks) : unit_scan::Count<false>(s, marks),
              {}};
          const auto note = [&](std::size_t i) { found.all.push_back(i); };
          if (blocks) {
            unit_scan::ForEach<true>(s, marks, note);
          } else {
            unit_scan::ForEach<false>(s, marks, note);
          }
          ASSERT_EQ(found, expected) << "length " << length << " at " << at;
        }
        ASSERT_EQ(unit_scan::IsAscii(text),
                  std::none_of(text.begin(), text.end(), [](char c) { return c & 0x80; }));
      }
    }
  }
}

// The long segments take the block path; each is held against the short rules the tests of
// these functions spell out, applied one character at a time.
TEST(UnitScanTest, LongSegmentsStripAndSplitLikeShortOnes) {
  const Text pieces[] = {u"\"", u"{", u"}", u"[", u"]", u",", u" ", u"ab", u"\u00E9", u"x"};
  for (unsigned seed = 1; seed < 400; ++seed) {
    Text s;
    for (unsigned n = seed; s.size() < 12 + seed % 30; n = n * 1103515245 + 12345) {
      s += pieces[(n >> 16) % std::size(pieces)];
    }
    Text kept;
    for (const char16_t c : s) {
      if (Text(u"\"{}]").find(c) == Text::npos) kept += c;
    }
    const std::size_t first = kept.find_first_not_of(u' ');
    kept =
        first == Text::npos ? Text() : kept.substr(first, kept.find_last_not_of(u' ') + 1 - first);
    ASSERT_EQ(StripAndTrim(s, u"\"{}]"), kept) << "seed " << seed;

    std::vector<Text> expected;
    Text unbracketed;
    for (const char16_t c : s) {
      if (c != u'[' && c != u']') unbracketed += c;
    }
    if (!unbracketed.empty()) expected.emplace_back();
    for (const char16_t c : unbracketed) {
      if (c == u',')
        expected.emplace_back();
      else
        expected.back() += c;
    }
    Text buffer;
    std::vector<TextView> items;
    SplitItems(s, buffer, items);
    ASSERT_EQ(std::vector<Text>(items.begin(), items.end()), expected) << "seed " << seed;
  }
}

}  // namespace
}  // namespace korvalen
