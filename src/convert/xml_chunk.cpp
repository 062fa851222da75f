#include <optional>
#include <utility>

#include "convert/xml_emit.h"
#include "convert/xml_segment_scanner.h"
#include "json/compact_reader.h"
#include "json/json_error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "platform/runtime_error.h"

namespace korvalen {
namespace {

// The JSON library raises its own error type; the run's trap knows only RuntimeError.
template <class Call>
auto AsRuntimeError(Call&& call) -> decltype(call()) {
  try {
    return std::forward<Call>(call)();
  } catch (json::JsonError& error) {
    throw RuntimeError{error.number, std::move(error.description)};
  }
}

}  // namespace

void ConvertTextChunk(XmlTextStream& out, XmlEmitState& state, const XmlOptions& options,
                      std::u16string_view text, ErrorTrap& trap,
                      const std::function<void(std::int32_t)>& after_value) {
  state.Depth = 0;
  std::int32_t position = 1;
  XmlSegmentScanner scanner(out, state, options, trap);
  json::CompactJsonReader reader;
  std::u16string compact;
  for (;;) {
    const std::int32_t start = position;
    // The compact reader writes each value's text without building its tree; a value too
    // large for it takes the tree path, which alone reproduces the builders' size failures.
    json::CompactRead read = json::CompactRead::kNothing;
    trap.Step(kLabelReadValue, [&] { read = reader.Read(text, position, compact); });
    if (read == json::CompactRead::kNothing) break;
    if (read == json::CompactRead::kValue) {
      trap.Step(kLabelConvertValue, [&] { scanner.Emit(compact); });
      if (after_value) after_value(position);
      if (position <= start) break;
      continue;
    }
    std::optional<json::JsonValue> value;
    trap.Step(kLabelReadValue,
              [&] { value = AsRuntimeError([&] { return json::ReadJson(text, position); }); });
    if (!value) break;
    trap.Step(kLabelConvertValue, [&] {
      compact = AsRuntimeError([&] { return json::FormatJsonValue(*value); });
      scanner.Emit(compact);
    });
    value.reset();
    if (after_value) after_value(position);
    // A reader that stood still would hand over the same value forever.
    if (position <= start) break;
  }
}

}  // namespace korvalen
