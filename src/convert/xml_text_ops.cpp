#include "convert/xml_text_ops.h"

#include <algorithm>
#include <cstdint>

namespace korvalen {

Text StripAndTrim(TextView s, TextView characters) {
  Text out;
  AppendStripAndTrim(out, s, characters);
  return out;
}

namespace {

// The removal sets are ASCII signs: a bit mask answers for them, a search for anything else.
class CharacterSet {
 public:
  explicit CharacterSet(TextView characters) : characters_(characters) {
    for (const char16_t c : characters) {
      if (c < 128) {
        bits_[c >> 6] |= std::uint64_t{1} << (c & 63);
      } else {
        only_ascii_ = false;
      }
    }
  }
  bool Has(char16_t c) const {
    if (c < 128) return ((bits_[c >> 6] >> (c & 63)) & 1) != 0;
    return !only_ascii_ && characters_.find(c) != TextView::npos;
  }

 private:
  TextView characters_;
  std::uint64_t bits_[2] = {0, 0};
  bool only_ascii_ = true;
};

}  // namespace

void AppendStripAndTrim(Text& out, TextView s, TextView characters) {
  const CharacterSet removed(characters);
  // Trimming applies to what removal leaves, so only kept blanks count as leading or trailing.
  std::size_t first = 0;
  while (first < s.size() && (s[first] == u' ' || removed.Has(s[first]))) ++first;
  std::size_t end = s.size();
  while (end > first && (s[end - 1] == u' ' || removed.Has(s[end - 1]))) --end;
  // Kept characters go over in runs.
  std::size_t i = first;
  while (i < end) {
    std::size_t run = i;
    while (run < end && !removed.Has(s[run])) ++run;
    out.append(s.substr(i, run - i));
    i = run + 1;
  }
}

void SplitItems(TextView s, Text& buffer, std::vector<TextView>& items) {
  buffer.clear();
  items.clear();
  TextView rest = s;
  // Without brackets the items are cut from `s` itself; only brackets need a cleaned copy.
  if (std::any_of(s.begin(), s.end(), [](char16_t c) { return c == u'[' || c == u']'; })) {
    for (char16_t c : s) {
      if (c != u'[' && c != u']') buffer += c;
    }
    rest = buffer;
  }
  if (rest.empty()) return;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = rest.find(u',', start);
    if (comma == TextView::npos) {
      items.push_back(rest.substr(start));
      return;
    }
    items.push_back(rest.substr(start, comma - start));
    start = comma + 1;
  }
}

}  // namespace korvalen
