#include <optional>
#include <utility>

#include "convert/xml_emit.h"
#include "convert/xml_segment_scanner.h"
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
  std::u16string compact;
  for (;;) {
    const std::int32_t start = position;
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
