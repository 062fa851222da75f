#include "convert/xml_text_ops.h"

namespace korvalen {

Text StripAndTrim(TextView s, TextView characters) {
  Text out;
  AppendStripAndTrim(out, s, characters);
  return out;
}

void AppendStripAndTrim(Text& out, TextView s, TextView characters) {
  // Trimming applies to what removal leaves, so only kept blanks count as leading or trailing.
  const auto kept = [&](char16_t c) { return characters.find(c) == TextView::npos; };
  std::size_t first = 0;
  while (first < s.size() && (!kept(s[first]) || s[first] == u' ')) ++first;
  std::size_t end = s.size();
  while (end > first && (!kept(s[end - 1]) || s[end - 1] == u' ')) --end;
  for (std::size_t i = first; i < end; ++i) {
    if (kept(s[i])) out += s[i];
  }
}

void SplitItems(TextView s, Text& buffer, std::vector<TextView>& items) {
  buffer.clear();
  items.clear();
  for (char16_t c : s) {
    if (c != u'[' && c != u']') buffer += c;
  }
  if (buffer.empty()) return;
  const TextView rest(buffer);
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
