#include "convert/key_name_cache.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "convert/xml_names.h"

namespace korvalen {
namespace {

// More keys than the cache has slots, asked for in random order: every answer must still be
// the key's own name, whichever keys shared or took its slot in between.
TEST(KeyNameCacheTest, GivesEachKeyItsOwnNameWhateverCameBefore) {
  std::vector<std::string> keys = {"",
                                   "_x",
                                   "a:b",
                                   "1a",
                                   "\xC3\xA9t\xC3\xA9",
                                   "\\u0041",
                                   std::string(64, 'k'),
                                   std::string(65, 'k'),
                                   std::string(200, ':')};
  for (int i = 0; i < 600; ++i) {
    // Same first and last bytes and lengths, so many of them meet in one slot.
    keys.push_back("key" + std::to_string(i) + "_end");
    keys.push_back("k" + std::string(static_cast<std::size_t>(i % 20), '-') + "z");
  }
  KeyNameCache cache;
  std::mt19937 random(7);
  for (int n = 0; n < 20000; ++n) {
    const std::string& key = keys[random() % keys.size()];
    std::string expected;
    AppendKeyName(key, expected);
    ASSERT_EQ(cache.NameOf(key), expected) << key;
  }
}

// The sixteen-byte check must agree with the plain one on every printable ASCII byte at every
// place, next to "_" and "x", and on lengths around the block's size.
TEST(KeyNameCacheTest, PaddedNameCheckAgreesWithThePlainOne) {
  for (std::size_t length = 1; length <= 18; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (int c = 0x20; c < 0x7F; ++c) {
        for (const char before : {'a', '_'}) {
          std::string key(length, 'b');
          if (at > 0) key[at - 1] = before;
          key[at] = static_cast<char>(c);
          // The bytes after the key are padding that may hold anything.
          const std::string padded = key + "x_x0041_ \x01\x80!!!!!!!";
          const std::string_view body(padded.data(), length);
          ASSERT_EQ(IsPlainKeyNamePadded(body), IsPlainKeyName(body)) << key;
        }
      }
    }
  }
}

}  // namespace
}  // namespace korvalen
