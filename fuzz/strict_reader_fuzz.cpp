// The strict reader on arbitrary bytes. Beyond not crashing: it accepts exactly what
// nlohmann-json accepts, except lone surrogate escapes and numbers too large for a double,
// which RFC 8259 allows and nlohmann refuses, and NUL bytes, which nlohmann takes for the
// end; and reading the same bytes in other pieces
// through a smaller block gives the same events and the same error.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "json/strict_reader.h"
#include "json/utf8.h"

namespace {

using korvalen::json::StrictError;

struct Transcript {
  std::string events;
  bool lone_surrogate = false;
  bool huge_number = false;

  void Body(char tag, std::string_view body) {
    events += tag;
    events.append(body);
    events += '\x1';
    while (!body.empty()) {
      const korvalen::json::BodyCharacter c = korvalen::json::NextBodyCharacter(body);
      lone_surrogate |= c.lone_surrogate;
      body.remove_prefix(c.length);
    }
  }
  void StartObject() { events += '{'; }
  void EndObject() { events += '}'; }
  void StartArray() { events += '['; }
  void EndArray() { events += ']'; }
  void Key(std::string_view body, bool) { Body('k', body); }
  void String(std::string_view body, bool) { Body('s', body); }
  void Number(std::string_view text) {
    events += 'n';
    events.append(text);
    events += '\x1';
    huge_number |= !std::isfinite(std::strtod(std::string(text).c_str(), nullptr));
  }
  void True() { events += 't'; }
  void False() { events += 'f'; }
  void Null() { events += '0'; }
};

// With `lent`, the first block is the caller's memory, as the converter hands it.
std::optional<StrictError> Read(std::string_view bytes, std::size_t piece, std::size_t block,
                                Transcript& transcript, bool lent = false) {
  korvalen::json::StringByteSource source(bytes, piece);
  if (lent) {
    std::vector<char> memory(block + korvalen::json::kStrictBlockPadding);
    return korvalen::json::StrictReader<Transcript>(source, transcript, std::span<char>(memory))
        .Parse();
  }
  korvalen::json::StrictReader<Transcript> reader(source, transcript, block);
  return reader.Parse();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = data[0] % 7 + 1;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  // nlohmann skips a byte order mark; the reader leaves that to the layer below it.
  std::string_view bytes = input;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);

  Transcript whole;
  const std::optional<StrictError> error = Read(bytes, std::string_view::npos, 1 << 16, whole);
  Transcript pieces;
  const std::optional<StrictError> pieces_error = Read(bytes, piece, 16, pieces, piece % 2 == 0);
  FUZZ_CHECK(whole.events == pieces.events);
  FUZZ_CHECK(error.has_value() == pieces_error.has_value());
  if (error) {
    FUZZ_CHECK(error->line == pieces_error->line && error->column == pieces_error->column &&
               error->expected == pieces_error->expected && error->kind == pieces_error->kind);
    FUZZ_CHECK(error->line >= 1 && error->column >= 1);
  }

  // nlohmann stops at a NUL byte as at the end of the input; JSON allows none outside an
  // escape, so the reader refuses every such input on its own.
  if (bytes.find('\0') != std::string_view::npos) {
    FUZZ_CHECK(error.has_value());
    return 0;
  }
  const bool accepted = nlohmann::json::accept(input);
  if (error) {
    FUZZ_CHECK(!accepted);
  } else if (!accepted) {
    FUZZ_CHECK(whole.lone_surrogate || whole.huge_number);
  }
  return 0;
}
