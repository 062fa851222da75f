#include <optional>
#include <type_traits>
#include <utility>

#include "convert/xml_emit.h"
#include "convert/xml_segment_scanner.h"
#include "convert/xml_simple_member.h"
#include "json/compact_reader.h"
#include "json/json_error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "platform/runtime_error.h"
#include "platform/windows1252.h"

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

// The tree reader takes 16-bit text: bytes are decoded from the value's start on, only for
// this rare oversized value, and dropped once it is read. The tree reader looks only forward,
// so reading the rest from its first character gives the same value and end.
std::optional<json::JsonValue> ReadTree(std::u16string_view text, std::int64_t& position) {
  return json::ReadJson(text, position);
}
std::optional<json::JsonValue> ReadTree(std::string_view bytes, std::int64_t& position) {
  const Text rest = DecodeWindows1252(bytes.substr(static_cast<std::size_t>(position - 1)));
  std::int64_t rest_position = 1;
  std::optional<json::JsonValue> value;
  try {
    value = json::ReadJson(rest, rest_position);
  } catch (...) {
    position += rest_position - 1;  // a failed read leaves the position where it stopped
    throw;
  }
  position += rest_position - 1;
  return value;
}

template <class CharT>
void ConvertUnits(XmlTextStream& out, XmlEmitState& state, const XmlOptions& options,
                  std::basic_string_view<CharT> text, ErrorTrap& trap,
                  const AfterValue& after_value, std::size_t text_limit) {
  state.Depth = 0;
  std::int64_t position = 1;
  XmlSegmentScanner scanner(out, state, options, trap);
  json::BasicCompactJsonReader<CharT> reader(text_limit);
  std::u16string compact;
  std::int64_t notify_from = 0;
  const auto notify = [&](std::int64_t reached) {
    if (after_value && reached >= notify_from) notify_from = after_value(reached);
  };
  SimpleMemberPath<CharT> simple_member(state, options);
  // However the loop ends, the direct lines and name must be where the scanner's would be; an
  // exception already on its way is not replaced by one of settling.
  struct SettleOnUnwind {
    SimpleMemberPath<CharT>& path;
    ~SettleOnUnwind() {
      try {
        path.Settle();
      } catch (...) {
      }
    }
  } settle_on_unwind{simple_member};
  for (;;) {
    if (simple_member.TryConvert(text, position, out, trap)) {
      notify(position);
      continue;  // it always moves on
    }
    simple_member.Settle();  // the general path writes to the stream and reads TagStack
    const std::int64_t start = position;
    // The compact reader writes each value's text without building its tree; a value too
    // large for it takes the tree path, which alone reproduces the builders' size failures.
    json::CompactRead read = json::CompactRead::kNothing;
    trap.Step(kLabelReadValue, [&] { read = reader.Read(text, position, compact); });
    if (read == json::CompactRead::kNothing) break;
    if (read == json::CompactRead::kValue) {
      trap.Step(kLabelConvertValue, [&] { scanner.Emit(compact); });
      notify(position);
      if (position <= start) break;
      continue;
    }
    std::optional<json::JsonValue> value;
    trap.Step(kLabelReadValue,
              [&] { value = AsRuntimeError([&] { return ReadTree(text, position); }); });
    if (!value) break;
    trap.Step(kLabelConvertValue, [&] {
      compact = AsRuntimeError([&] { return json::FormatJsonValue(*value); });
      scanner.Emit(compact);
    });
    value.reset();
    notify(position);
    // A reader that stood still would hand over the same value forever.
    if (position <= start) break;
  }
}

}  // namespace

void ConvertTextChunk(XmlTextStream& out, XmlEmitState& state, const XmlOptions& options,
                      std::u16string_view text, ErrorTrap& trap, const AfterValue& after_value,
                      std::size_t text_limit) {
  ConvertUnits(out, state, options, text, trap, after_value, text_limit);
}

void ConvertTextChunk(XmlTextStream& out, XmlEmitState& state, const XmlOptions& options,
                      std::string_view bytes, ErrorTrap& trap, const AfterValue& after_value,
                      std::size_t text_limit) {
  ConvertUnits(out, state, options, bytes, trap, after_value, text_limit);
}

}  // namespace korvalen
