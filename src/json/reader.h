// The lenient streaming JSON reader: each call reads the next value at a 1-based position.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/value.h"

namespace korvalen::json {

// Reads from `position` (1-based; the caller sets 1 before the first call) and leaves it after
// what was read. Returns a Dictionary or a Collection; nullopt when no document is left. A flat
// object arrives one member per call, because the object reader stops at a comma.
// Problems never abort the read: what was built is returned and described by GetReadErrors.
std::optional<JsonValue> ReadJson(std::u16string_view text, std::int64_t& position);

// The account of problems met by this thread's last ReadJson call: lines ending in CR LF, or
// "Invalid JSON". It quotes that call's text, which must still be alive when this is called.
std::u16string GetReadErrors();

}  // namespace korvalen::json
