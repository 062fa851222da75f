#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/byte_source.h"
#include "json/strict_reader.h"

namespace korvalen::json {
namespace {

struct BitsSeen {
  std::vector<unsigned> bits;
  void StartObject() {}
  void EndObject() {}
  void StartArray() {}
  void EndArray() {}
  void Key(std::string_view, unsigned b) { bits.push_back(b); }
  void String(std::string_view, unsigned b) { bits.push_back(b); }
  void Number(std::string_view) {}
  void True() {}
  void False() {}
  void Null() {}
};

// Writers copy a body whose bits are 0 or kBodyNonAscii without looking at it: a bit the
// reader misses would put raw markup or an unescaped character into the XML.
TEST(StrictReaderBitsTest, TellWhatEachBodyHolds) {
  struct Case {
    std::string body;  // between the quotes
    unsigned bits;
  };
  const std::string long_plain(40, 'p');
  const std::vector<Case> cases = {
      {"", 0},
      {"plain text ~ { } [ ] : , ' / 0x20-0x7E", 0},
      {long_plain, 0},
      {long_plain + "&" + long_plain, kBodyMarkup},
      {"<", kBodyMarkup},
      {long_plain + ">", kBodyMarkup},
      {"a\\nb", kBodyEscapes},
      {"\\u003C", kBodyEscapes},
      {long_plain + "\\\"", kBodyEscapes},
      {"caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80", kBodyNonAscii},
      {long_plain + "\xC3\xA9" + long_plain, kBodyNonAscii},
      {"\x7F", kBodyRare},
      {"\xC2\x85", kBodyNonAscii | kBodyRare},
      {"\xEF\xBF\xBE", kBodyNonAscii | kBodyRare},
      {"\xC3\xA9<\\t\x7F", kBodyNonAscii | kBodyMarkup | kBodyEscapes | kBodyRare},
  };
  for (const Case& c : cases) {
    const std::string json = "{\"" + c.body + "\":\"" + c.body + "\"}";
    // Whole, and a byte at a time through a small block, so bodies cross refills.
    for (const std::size_t piece : {std::string_view::npos, std::size_t{1}}) {
      StringByteSource source(json, piece);
      BitsSeen seen;
      StrictReader<BitsSeen> reader(source, seen, piece == 1 ? 16 : kStrictBlockBytes);
      ASSERT_FALSE(reader.Parse()) << json;
      EXPECT_EQ(seen.bits, (std::vector<unsigned>{c.bits, c.bits})) << json;
    }
  }
}

}  // namespace
}  // namespace korvalen::json
