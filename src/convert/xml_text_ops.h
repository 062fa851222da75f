// The two text operations the XML scanner cuts and cleans its segments with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/text_line.h"
#include "convert/unit_scan.h"
#include "platform/text.h"

namespace korvalen {

// `s` without any of `characters`, then without leading and trailing blanks (U+0020 only).
Text StripAndTrim(TextView s, TextView characters);

// The same, appended to `out`; lets a caller compose a line without a temporary.
void AppendStripAndTrim(Text& out, TextView s, TextView characters);
void AppendStripAndTrim(Text& out, TextView s, const unit_scan::UnitSet& removed);
void AppendStripAndTrim(TextLine& out, TextView s, const unit_scan::UnitSet& removed);
// The same over UTF-8 compact text; `removed` holds ASCII characters only.
void AppendStripAndTrim(ByteLine& out, std::string_view s, const unit_scan::UnitSet& removed);

// `s` without its "[" and "]", cut at every ","; n commas give n + 1 items, empty ones
// included, and nothing left gives no items. The items are views into `s`, or into `buffer`
// (which the call overwrites) when `s` holds brackets; reused buffers keep the split
// allocation-free.
void SplitItems(TextView s, Text& buffer, std::vector<TextView>& items);
void SplitItems(std::string_view s, std::string& buffer, std::vector<std::string_view>& items);

}  // namespace korvalen
