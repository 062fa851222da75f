#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "json/byte_source.h"
#include "json/strict_reader.h"

namespace korvalen::json {
namespace {

struct BitsSeen {
  std::vector<unsigned> bits;
  std::vector<std::string> bodies;
  void StartObject() {}
  void EndObject() {}
  void StartArray() {}
  void EndArray() {}
  void Key(std::string_view body, unsigned b) {
    bits.push_back(b);
    bodies.emplace_back(body);
  }
  void String(std::string_view body, unsigned b) {
    bits.push_back(b);
    bodies.emplace_back(body);
  }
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
    // Whole, and a byte at a time through a small block of the reader's own or one lent to
    // it, so bodies cross refills and outgrow the block.
    for (const int way : {0, 1, 2}) {
      const std::size_t piece = way == 0 ? std::string_view::npos : 1;
      StringByteSource source(json, piece);
      BitsSeen seen;
      std::vector<char> lent(16 + kStrictBlockPadding);
      std::optional<StrictError> error;
      if (way == 2) {
        error = StrictReader<BitsSeen>(source, seen, std::span<char>(lent)).Parse();
      } else {
        error = StrictReader<BitsSeen>(source, seen, way == 1 ? 16 : kStrictBlockBytes).Parse();
      }
      ASSERT_FALSE(error) << json;
      EXPECT_EQ(seen.bits, (std::vector<unsigned>{c.bits, c.bits})) << json;
      EXPECT_EQ(seen.bodies, (std::vector<std::string>{c.body, c.body})) << json;
    }
  }
}

}  // namespace
}  // namespace korvalen::json
