/*
 * Strips and trims segment text and splits array text into items, for 16-bit text and for UTF-8
 * bytes, through two templates that the public overloads forward to. AppendStripped drops the
 * removed units and the outer blanks, then appends what is kept in runs. SplitItemsOf copies the
 * text without brackets into the caller's buffer only when it holds a bracket, then cuts it at
 * commas into views. Those views point into the input or the buffer, so the buffer must outlive
 * them.
 */
#include "convert/xml_text_ops.h"

namespace korvalen {
namespace {

const unit_scan::UnitSet kBrackets(u"[]");
const unit_scan::UnitSet kComma(u",");

template <class Out, class Unit>
void AppendStripped(Out& out, std::basic_string_view<Unit> s, const unit_scan::UnitSet& removed) {
  // Trimming applies to what removal leaves, so only kept blanks count as leading or trailing.
  std::size_t first = 0;
  while (first < s.size() && (s[first] == u' ' || removed.Has(s[first]))) ++first;
  // Example: with removed "[]", " [a b] " gives first on "a" and end just past "b", so kept is "a
  // b".
  std::size_t end = s.size();
  while (end > first && (s[end - 1] == u' ' || removed.Has(s[end - 1]))) --end;
  // Kept characters go over in runs.
  const std::basic_string_view<Unit> kept = s.substr(first, end - first);
  std::size_t from = 0;
  // Each callback index is a removed unit: the run before it is appended and the unit itself is
  // skipped.
  unit_scan::ForEach(kept, removed, [&](std::size_t at) {
    out.append(kept.data() + from, at - from);
    from = at + 1;
  });
  out.append(kept.data() + from, kept.size() - from);
}

template <class Unit>
void SplitItemsOf(std::basic_string_view<Unit> s, std::basic_string<Unit>& buffer,
                  std::vector<std::basic_string_view<Unit>>& items) {
  buffer.clear();
  items.clear();
  std::basic_string_view<Unit> rest = s;
  // Without brackets the items are cut from `s` itself; only brackets need a cleaned copy.
  const std::size_t first_bracket = unit_scan::FindFirst(s, kBrackets);
  // The prefix before the first bracket is copied as it is, and the rest is copied without
  // brackets.
  if (first_bracket != s.size()) {
    buffer.assign(s.data(), first_bracket);
    const std::basic_string_view<Unit> after = s.substr(first_bracket + 1);
    std::size_t from = 0;
    unit_scan::ForEach(after, kBrackets, [&](std::size_t at) {
      buffer.append(after.data() + from, at - from);
      from = at + 1;
    });
    buffer.append(after.data() + from, after.size() - from);
    rest = buffer;
  }
  // Nothing left, as from "[]", gives no items rather than one empty item.
  if (rest.empty()) return;
  std::size_t start = 0;
  unit_scan::ForEach(rest, kComma, [&](std::size_t comma) {
    items.push_back(rest.substr(start, comma - start));
    start = comma + 1;
  });
  // The part after the last comma is always an item, so "a," gives "a" and "".
  items.push_back(rest.substr(start));
}

}  // namespace

Text StripAndTrim(TextView s, TextView characters) {
  Text out;
  AppendStripAndTrim(out, s, characters);
  return out;
}

void AppendStripAndTrim(Text& out, TextView s, TextView characters) {
  AppendStripAndTrim(out, s, unit_scan::UnitSet(characters));
}

void AppendStripAndTrim(Text& out, TextView s, const unit_scan::UnitSet& removed) {
  AppendStripped(out, s, removed);
}

void AppendStripAndTrim(TextLine& out, TextView s, const unit_scan::UnitSet& removed) {
  AppendStripped(out, s, removed);
}

void AppendStripAndTrim(ByteLine& out, std::string_view s, const unit_scan::UnitSet& removed) {
  AppendStripped(out, s, removed);
}

void SplitItems(TextView s, Text& buffer, std::vector<TextView>& items) {
  SplitItemsOf(s, buffer, items);
}

void SplitItems(std::string_view s, std::string& buffer, std::vector<std::string_view>& items) {
  SplitItemsOf(s, buffer, items);
}

}  // namespace korvalen
