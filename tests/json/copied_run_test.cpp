#include "json/copied_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/char_class.h"

namespace korvalen::json {
namespace {

// Every character that ends a run, at every offset around the block edges, in both widths: the
// block scan must stop exactly where the one-by-one scan does.
template <class CharT>
void ExpectStopsAt(const std::vector<char16_t>& stops, CharT quote) {
  for (const char16_t stop : stops) {
    for (std::size_t at = 0; at < 40; ++at) {
      std::basic_string<CharT> text(48, static_cast<CharT>('a'));
      text[at] = static_cast<CharT>(stop);
      EXPECT_EQ(CopiedRun(text.data(), text.data() + text.size(), quote), at)
          << "stop " << static_cast<unsigned>(stop) << " at " << at << ", width " << sizeof(CharT);
      // A run cut short by the end of the text stops there.
      EXPECT_EQ(CopiedRun(text.data(), text.data() + at, quote), at);
    }
  }
}

TEST(CopiedRun, StopsAtEveryCharacterTheCompactTextEscapesAndAtTheQuote) {
  // Every byte and every unit below 0x100 the class table does not copy, and wide units.
  std::vector<char16_t> low = {u'\''};
  for (char16_t c = 0; c < 0x100; ++c) {
    if (!HasClass(static_cast<char>(c), kClassJsonCopied)) low.push_back(c);
  }
  ExpectStopsAt<char>(low, '\'');
  std::vector<char16_t> units = low;
  for (const char16_t u : {0x100, 0x7FFF, 0x8000, 0x801F, 0x807E, 0xD83D, 0xFFFF})
    units.push_back(u);
  ExpectStopsAt<char16_t>(units, u'\'');
}

TEST(CopiedRun, PassesOverPrintableAsciiAndAQuoteOtherThanItsOwn) {
  std::u16string printable;
  for (char16_t c = 0x20; c < 0x7F; ++c) {
    if (c != u'"' && c != u'\\' && c != u'/') printable += c;
  }
  EXPECT_EQ(CopiedRun(printable.data(), printable.data() + printable.size(), u'"'),
            printable.size());
  const std::string bytes(printable.begin(), printable.end());
  EXPECT_EQ(CopiedRun(bytes.data(), bytes.data() + bytes.size(), '"'), bytes.size());
  // Inside a single-quoted string its quote ends the run.
  EXPECT_EQ(CopiedRun(bytes.data(), bytes.data() + bytes.size(), '\''), bytes.find('\''));
}

}  // namespace
}  // namespace korvalen::json
