#include "convert/xml_chunk.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "convert/decoded_stretch.h"
#include "convert/paced_text_stream.h"
#include "convert/xml_emit.h"
#include "convert/xml_segment_scanner.h"
#include "convert/xml_simple_member.h"
#include "json/compact_reader.h"
#include "json/json_error.h"
#include "json/reader.h"
#include "json/utf8_units.h"
#include "json/writer.h"
#include "platform/encoding.h"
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

// Positions of 16-bit text or Windows-1252 bytes are 16-bit positions already.
struct SamePositions {
  static std::int64_t Units(std::int64_t position) { return position; }
};

// Positions in a decoded stretch, whose first unit stands `before` units into the text.
struct StretchPositions {
  std::int64_t before;
  std::int64_t Units(std::int64_t position) const { return position + before; }
};

// How far past the place where it stops a reader may have looked: a read that stops closer
// than this to a stretch's end may have met that end, and is read again from a longer stretch.
constexpr std::int64_t kLookAhead = 64;

// The document loop over one text. UTF-8 text hands a value that only 16-bit text reads the way
// decoded text does to a decoded stretch, and goes on with the bytes after it.
class ChunkConversion {
 public:
  // `paced` is `out` when a long value's XML goes out in stretches, else null.
  ChunkConversion(XmlTextStream& out, PacedTextStream* paced, XmlEmitState& state,
                  const XmlOptions& options, ErrorTrap& trap, const AfterValue& after_value,
                  std::size_t text_limit, ChunkWatch* watch)
      : out_(out),
        paced_(paced),
        state_(state),
        options_(options),
        trap_(trap),
        scanner_(out, state, options, trap),
        after_value_(after_value),
        text_limit_(text_limit),
        watch_(watch) {}

  // Whichever way the loop ends, the caller learns the first problem by position.
  ~ChunkConversion() {
    if (watch_ == nullptr) return;
    for (const auto* found : {&reader_problem_, &tree_problem_}) {
      if (*found &&
          (!watch_->first_problem || (*found)->position < watch_->first_problem->position))
        watch_->first_problem = **found;
    }
  }

  // Over UTF-8, `to_units` gives the text as 16-bit text when the run needs it after all; the
  // UTF-8 view may be gone then.
  void DecodeWith(std::function<std::u16string_view()> to_units) {
    to_units_ = std::move(to_units);
  }

  // Runs from the 1-based `position` to the end of the text; `too_large` tells that the value
  // there is known to be too large for the compact reader.
  template <class CharT, class Positions>
  void Run(std::basic_string_view<CharT> text, Positions& positions, std::int64_t position = 1,
           bool too_large = false);

 private:
  void Notify(std::int64_t units) {
    if (after_value_ && units >= notify_from_) notify_from_ = after_value_(units);
  }
  // A reader's first problem is the first one met in reading order, in 16-bit positions.
  template <class Reader, class Positions>
  void NoteReaderProblem(const Reader& reader, Positions& positions) {
    if (reader_problem_ || !reader.first_problem()) return;
    reader_problem_ = *reader.first_problem();
    reader_problem_->position = positions.Units(reader_problem_->position);
  }
  // A watch inside a value. A value read again from 16-bit text passes the places its first
  // read reported once more: each is reported once.
  void Watched(std::int64_t units) {
    if (units <= watched_) return;
    watched_ = units;
    Notify(units);
  }
  // Reads from the 1-based byte `position` of UTF-8 text, where the compact reader gave `read`
  // and stopped at `stopped_at`, the value from 16-bit text, and the next ones too while their
  // start falls inside a character. Returns the byte position to go on from, or nullopt when
  // the loop is over.
  std::optional<std::int64_t> RunStretch(std::u8string_view text, std::int64_t position,
                                         json::Utf8Positions& positions, json::CompactRead read,
                                         std::int64_t stopped_at);
  // Reads the value at the 16-bit position `at` from `stretch` and moves `at` past it; false
  // when the loop is over.
  bool ReadStretchValue(std::u8string_view text, DecodedStretch& stretch, std::int64_t& at,
                        bool too_large);
  // What one read from a stretch leaves to do: read again from a longer stretch or with the
  // tree reader, go on after the value, or end the loop.
  enum class StretchStep { kGrow, kTree, kNext, kOver };
  StretchStep CompactFromStretch(const DecodedStretch& stretch, std::int64_t& at);
  StretchStep TreeFromStretch(std::u8string_view text, const DecodedStretch& stretch,
                              std::int64_t& at);
  // Moves `at` past the value read and tells the caller.
  StretchStep Moved(std::int64_t& at, std::int64_t units);
  // Whether reading that stopped at `reached` saw only what the whole text has there.
  static bool Settled(const DecodedStretch& stretch, std::int64_t reached);
  // Goes on from the 16-bit position `units` of UTF-8 text over all of its 16-bit form, where
  // a value's problem quotes text beyond its stretch.
  void RunDecoded(std::u8string_view text, std::int64_t units, bool too_large);

  XmlTextStream& out_;
  PacedTextStream* paced_;
  XmlEmitState& state_;
  const XmlOptions& options_;
  ErrorTrap& trap_;
  XmlSegmentScanner scanner_;
  const AfterValue& after_value_;
  std::int64_t notify_from_ = 0;
  std::int64_t watched_ = 0;  // the last watch reported
  std::size_t text_limit_;
  ChunkWatch* watch_;
  std::optional<json::ReadProblem> reader_problem_;
  std::optional<json::ReadProblem> tree_problem_;
  std::function<std::u16string_view()> to_units_;
  std::u16string compact_;  // a value read from a stretch
};

template <class CharT, class Positions>
void ChunkConversion::Run(std::basic_string_view<CharT> text, Positions& positions,
                          std::int64_t position, bool too_large) {
  constexpr bool kUtf8 = std::is_same_v<CharT, char8_t>;
  json::BasicCompactJsonReader<CharT> reader(text_limit_);
  typename json::BasicCompactJsonReader<CharT>::CompactText compact;
  const auto notify = [&](std::int64_t reached) {
    if (!after_value_) return;
    // A UTF-8 position never counts fewer bytes than units: while even the most units it can
    // stand for are below notify_from_ it needs no converting.
    if constexpr (kUtf8) {
      if (positions.MostUnits(reached) < notify_from_) return;
    }
    Notify(positions.Units(reached));
  };
  if (after_value_) {
    if constexpr (kUtf8) {
      reader.MeasureUnitsWith(&positions);
      reader.WatchPosition([this](std::int64_t units) { Watched(units); });
    } else {
      reader.WatchPosition([&](std::int64_t reached) { Watched(positions.Units(reached)); });
    }
  }
  struct NoteProblem {
    ChunkConversion& run;
    const json::BasicCompactJsonReader<CharT>& reader;
    Positions& positions;
    ~NoteProblem() { run.NoteReaderProblem(reader, positions); }
  } note_problem{*this, reader, positions};
  SimpleMemberPath<CharT> simple_member(state_, options_);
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
    if (simple_member.TryConvert(text, position, out_, trap_)) {
      notify(position);
      continue;  // it always moves on
    }
    simple_member.Settle();  // the general path writes to the stream and reads TagStack
    const std::int64_t start = position;
    // The compact reader writes each value's text without building its tree; a value too
    // large for it takes the tree path, which alone reproduces the builders' size failures.
    json::CompactRead read = json::CompactRead::kNothing;
    if (too_large) {
      // The UTF-8 reader read this value to its end already and noted its problems.
      read = json::CompactRead::kTooLarge;
      too_large = false;
    } else {
      trap_.Step(kLabelReadValue, [&] { read = reader.Read(text, position, compact); });
    }
    if (read == json::CompactRead::kNothing) break;
    if constexpr (kUtf8) {
      if (read != json::CompactRead::kValue) {
        // The tree reader and a split character need 16-bit text.
        NoteReaderProblem(reader, positions);
        const std::optional<std::int64_t> resume =
            RunStretch(text, position, positions, read, reader.stopped_at());
        if (!resume) return;
        position = *resume;
        continue;
      }
    }
    if (paced_) paced_->BeginValue();
    if (read == json::CompactRead::kValue) {
      trap_.Step(kLabelConvertValue, [&] { scanner_.Emit(compact); });
      notify(position);
      if (position <= start) break;
      continue;
    }
    if constexpr (!kUtf8) {
      std::optional<json::JsonValue> value;
      std::optional<json::ReadProblem> problem;
      trap_.Step(kLabelReadValue, [&] {
        value = AsRuntimeError([&] { return ReadTree(text, position, &problem); });
      });
      if (problem && !tree_problem_) {
        tree_problem_ = std::move(problem);
        tree_problem_->position = positions.Units(tree_problem_->position);
      }
      if (!value) break;
      trap_.Step(kLabelConvertValue, [&] {
        compact = AsRuntimeError([&] { return json::FormatJsonValue(*value); });
        scanner_.Emit(compact);
      });
      value.reset();
      notify(position);
      // A reader that stood still would hand over the same value forever.
      if (position <= start) break;
    }
  }
}

std::optional<std::int64_t> ChunkConversion::RunStretch(std::u8string_view text,
                                                        std::int64_t position,
                                                        json::Utf8Positions& positions,
                                                        json::CompactRead read,
                                                        std::int64_t stopped_at) {
  // A value too large for the compact reader was read to its end: its bytes are known.
  const std::int64_t seen = std::max<std::int64_t>(stopped_at - position, 0);
  const auto bytes = static_cast<std::size_t>(
      read == json::CompactRead::kTooLarge ? seen + 4 * kLookAhead : 2 * seen);
  std::int64_t at = positions.Units(position);
  DecodedStretch stretch(text, position, at, bytes);
  bool too_large = read == json::CompactRead::kTooLarge;
  for (;;) {
    if (!ReadStretchValue(text, stretch, at, too_large)) return std::nullopt;
    too_large = false;
    if (const std::optional<std::int64_t> byte = stretch.ByteOf(at)) return *byte;
  }
}

bool ChunkConversion::ReadStretchValue(std::u8string_view text, DecodedStretch& stretch,
                                       std::int64_t& at, bool too_large) {
  for (;;) {
    switch (too_large ? TreeFromStretch(text, stretch, at) : CompactFromStretch(stretch, at)) {
      case StretchStep::kGrow:
        stretch.Grow();
        break;
      case StretchStep::kTree:
        too_large = true;  // read again from the same place
        break;
      case StretchStep::kNext:
        return true;
      case StretchStep::kOver:
        return false;
    }
  }
}

ChunkConversion::StretchStep ChunkConversion::CompactFromStretch(const DecodedStretch& stretch,
                                                                 std::int64_t& at) {
  const StretchPositions offset{stretch.first_unit() - 1};
  json::CompactJsonReader reader(text_limit_);
  if (after_value_) {
    reader.WatchPosition([&](std::int64_t reached) {
      // A watch near the stretch's end may come from reading that ends there only here.
      if (Settled(stretch, reached)) Watched(offset.Units(reached));
    });
  }
  std::int64_t position = at - offset.before;
  json::CompactRead read = json::CompactRead::kNothing;
  trap_.Step(kLabelReadValue, [&] { read = reader.Read(stretch.units(), position, compact_); });
  if (!Settled(stretch, reader.stopped_at())) return StretchStep::kGrow;
  NoteReaderProblem(reader, offset);
  if (read == json::CompactRead::kNothing) return StretchStep::kOver;
  if (read == json::CompactRead::kTooLarge) return StretchStep::kTree;
  if (paced_) paced_->BeginValue();
  trap_.Step(kLabelConvertValue, [&] { scanner_.Emit(compact_); });
  return Moved(at, offset.Units(position));
}

ChunkConversion::StretchStep ChunkConversion::TreeFromStretch(std::u8string_view text,
                                                              const DecodedStretch& stretch,
                                                              std::int64_t& at) {
  const StretchPositions offset{stretch.first_unit() - 1};
  std::int64_t position = at - offset.before;
  std::optional<json::JsonValue> value;
  std::exception_ptr failure;  // reported only once the read is known to hold
  try {
    value = json::ReadJson(stretch.units(), position);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!Settled(stretch, position)) return StretchStep::kGrow;
  if (!failure && !tree_problem_) {
    std::optional<json::ReadProblem> problem;
    NoteTreeProblem(at, &problem);
    if (problem) {
      // Its account quotes the text past the value and counts from the text's start.
      value.reset();
      RunDecoded(text, at, true);
      return StretchStep::kOver;
    }
  }
  if (paced_) paced_->BeginValue();
  trap_.Step(kLabelReadValue, [&] {
    if (failure) AsRuntimeError([&] { std::rethrow_exception(failure); });
  });
  if (!value) return StretchStep::kOver;
  trap_.Step(kLabelConvertValue, [&] {
    compact_ = AsRuntimeError([&] { return json::FormatJsonValue(*value); });
    scanner_.Emit(compact_);
  });
  value.reset();
  return Moved(at, offset.Units(position));
}

ChunkConversion::StretchStep ChunkConversion::Moved(std::int64_t& at, std::int64_t units) {
  const std::int64_t start = at;
  at = units;
  Notify(at);
  // A reader that stood still would hand over the same value forever.
  return at > start ? StretchStep::kNext : StretchStep::kOver;
}

bool ChunkConversion::Settled(const DecodedStretch& stretch, std::int64_t reached) {
  return stretch.complete() ||
         reached + kLookAhead <= static_cast<std::int64_t>(stretch.units().size()) + 1;
}

void ChunkConversion::RunDecoded(std::u8string_view text, std::int64_t units, bool too_large) {
  std::u16string own;
  std::u16string_view decoded;
  if (to_units_) {
    decoded = to_units_();
  } else {
    const std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size());
    own = DecodedUtf8(bytes);
    decoded = own;
  }
  SamePositions same;
  Run(decoded, same, units, too_large);
}

template <class CharT>
void ConvertUnits(XmlTextStream& out_stream, XmlEmitState& state, const XmlOptions& options,
                  std::basic_string_view<CharT> text, ErrorTrap& trap,
                  const AfterValue& after_value, std::size_t text_limit, ChunkWatch* watch,
                  std::function<std::u16string_view()> to_units = {}) {
  state.Depth = 0;
  // A long value's XML goes out in stretches, with the window kept live between them.
  std::optional<PacedTextStream> paced;
  if (watch && watch->keep_live) paced.emplace(out_stream, watch->keep_live);
  XmlTextStream& out = paced ? static_cast<XmlTextStream&>(*paced) : out_stream;
  ChunkConversion conversion(out, paced ? &*paced : nullptr, state, options, trap, after_value,
                             text_limit, watch);
  if constexpr (std::is_same_v<CharT, char8_t>) {
    json::Utf8Positions positions(text);
    conversion.DecodeWith(std::move(to_units));
    conversion.Run(text, positions);
  } else {
    SamePositions positions;
    conversion.Run(text, positions);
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

void ConvertTextChunk(XmlTextStream& out, XmlEmitState& state, const XmlOptions& options,
                      std::u8string_view utf8, ErrorTrap& trap, const AfterValue& after_value,
                      std::size_t text_limit, ChunkWatch* watch) {
  ConvertUnits(out, state, options, utf8, trap, after_value, text_limit, watch);
}

void ConvertInputText(XmlTextStream& out, XmlEmitState& state, const XmlOptions& options,
                      InputText& input, ErrorTrap& trap, const AfterValue& after_value,
                      ChunkWatch* watch) {
  input.WithText([&](auto text) {
    if constexpr (std::is_same_v<decltype(text), std::u8string_view>) {
      ConvertUnits(out, state, options, text, trap, after_value,
                   json::CompactJsonReader::kTextLimit, watch, [&] { return input.DecodeUtf8(); });
    } else {
      ConvertUnits(out, state, options, text, trap, after_value,
                   json::CompactJsonReader::kTextLimit, watch);
    }
  });
}

}  // namespace korvalen
