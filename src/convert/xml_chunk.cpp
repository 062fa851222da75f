#include <algorithm>
#include <optional>
#include <type_traits>
#include <utility>

#include "convert/paced_text_stream.h"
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
// Its account is taken while the text it quotes is alive: the first line names the first problem.
void NoteTreeProblem(std::int64_t start, std::optional<json::ReadProblem>* problem) {
  if (problem == nullptr || *problem) return;
  Text errors = json::GetReadErrors();
  if (errors.empty() || errors == u"Invalid JSON") return;
  errors.resize(std::min(errors.find(u'\r'), errors.size()));
  *problem = json::ReadProblem{std::move(errors), start};
}

std::optional<json::JsonValue> ReadTree(std::u16string_view text, std::int64_t& position,
                                        std::optional<json::ReadProblem>* problem) {
  const std::int64_t start = position;
  std::optional<json::JsonValue> value = json::ReadJson(text, position);
  NoteTreeProblem(start, problem);
  return value;
}
std::optional<json::JsonValue> ReadTree(std::string_view bytes, std::int64_t& position,
                                        std::optional<json::ReadProblem>* problem) {
  const std::int64_t start = position;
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
  NoteTreeProblem(start, problem);
  return value;
}

template <class CharT>
void ConvertUnits(XmlTextStream& out_stream, XmlEmitState& state, const XmlOptions& options,
                  std::basic_string_view<CharT> text, ErrorTrap& trap,
                  const AfterValue& after_value, std::size_t text_limit, ChunkWatch* watch) {
  state.Depth = 0;
  std::int64_t position = 1;
  // A long value's XML goes out in stretches, with the window kept live between them.
  std::optional<PacedTextStream> paced;
  if (watch && watch->keep_live) paced.emplace(out_stream, watch->keep_live);
  XmlTextStream& out = paced ? static_cast<XmlTextStream&>(*paced) : out_stream;
  XmlSegmentScanner scanner(out, state, options, trap);
  json::BasicCompactJsonReader<CharT> reader(text_limit);
  std::u16string compact;
  std::int64_t notify_from = 0;
  const auto notify = [&](std::int64_t reached) {
    if (after_value && reached >= notify_from) notify_from = after_value(reached);
  };
  if (after_value) reader.WatchPosition(notify);
  std::optional<json::ReadProblem> tree_problem;
  // Whichever way the loop ends, the caller learns the first problem by position.
  struct NoteProblems {
    ChunkWatch* watch;
    const json::BasicCompactJsonReader<CharT>& reader;
    std::optional<json::ReadProblem>& tree;
    ~NoteProblems() {
      if (watch == nullptr) return;
      const std::optional<json::ReadProblem>* found_problems[] = {&reader.first_problem(), &tree};
      for (const auto* found : found_problems) {
        if (*found &&
            (!watch->first_problem || (*found)->position < watch->first_problem->position))
          watch->first_problem = **found;
      }
    }
  } note_problems{watch, reader, tree_problem};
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
    if (paced) paced->BeginValue();
    if (read == json::CompactRead::kValue) {
      trap.Step(kLabelConvertValue, [&] { scanner.Emit(compact); });
      notify(position);
      if (position <= start) break;
      continue;
    }
    std::optional<json::JsonValue> value;
    trap.Step(kLabelReadValue, [&] {
      value = AsRuntimeError([&] { return ReadTree(text, position, &tree_problem); });
    });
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
                      std::size_t text_limit, ChunkWatch* watch) {
  ConvertUnits(out, state, options, text, trap, after_value, text_limit, watch);
}

void ConvertTextChunk(XmlTextStream& out, XmlEmitState& state, const XmlOptions& options,
                      std::string_view bytes, ErrorTrap& trap, const AfterValue& after_value,
                      std::size_t text_limit, ChunkWatch* watch) {
  ConvertUnits(out, state, options, bytes, trap, after_value, text_limit, watch);
}

}  // namespace korvalen
