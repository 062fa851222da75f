// The document loop over valid UTF-8, read as bytes (the other texts' loops are in xml_emit.h),
// and over an input text of any form.
#pragma once

#include <cstddef>
#include <string_view>

#include "convert/text_input.h"
#include "convert/xml_emit.h"

namespace korvalen {

// Converts as ConvertTextChunk does over the same text decoded to 16-bit text, with the same
// output, positions (in 16-bit units) and problems; `utf8` must be valid UTF-8.
void ConvertTextChunk(XmlTextStream& out, XmlEmitState& state, const XmlOptions& options,
                      std::u8string_view utf8, ErrorTrap& trap, const AfterValue& after_value = {},
                      std::size_t text_limit = json::CompactJsonReader::kTextLimit,
                      ChunkWatch* watch = nullptr);

// Converts the input's text, whichever form it has, with the reader's own text limit. A rare
// UTF-8 value that must be read as 16-bit text is decoded on its own; only a value too large for
// the compact reader whose problem the report quotes has the whole text decoded in place.
void ConvertInputText(XmlTextStream& out, XmlEmitState& state, const XmlOptions& options,
                      InputText& input, ErrorTrap& trap, const AfterValue& after_value,
                      ChunkWatch* watch);

}  // namespace korvalen
