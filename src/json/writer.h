// The compact JSON writer: no blank is ever put between tokens.
#pragma once

#include <string>
#include <string_view>

#include "json/value.h"

namespace korvalen::json {

// The compact text of `value`. Keys are written exactly as stored, without escaping; an empty
// value writes nothing; a decimal is written as its own text with "," turned into ".".
std::u16string FormatJsonValue(const JsonValue& value);

// `text` escaped for use between double quotes, the quotes not included.
std::u16string EscapeJsonString(std::u16string_view text);

}  // namespace korvalen::json
