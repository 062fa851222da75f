/*
 * Benchmarks the JSON reader's streaming loop and the writer on three generated documents, and
 * times reading malformed input at three sizes. Each document is built once in a function-local
 * static and widened to UTF-16. Reading calls ReadJson with a position starting at 1 until it
 * returns no value. Formatting reads all values before the timed loop and then times only
 * FormatJsonValue. Byte rates count two bytes per UTF-16 character.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/reader.h"
#include "json/writer.h"

namespace korvalen::json {
namespace {

// Widens each char to one char16_t, which is right only for ASCII input; every generator here
// produces ASCII.
std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// About 8 MB of text: one flat object of mixed scalars, streamed one member per call.
const std::u16string& FlatObject() {
  static const std::u16string text = [] {
    std::string out = "{";
    // Stops once the ASCII text reaches 4,000,000 characters, which is about 8 MB after widening.
    for (int i = 0; out.size() < 4'000'000; ++i) {
      const std::string n = std::to_string(i);
      // The value type cycles by i % 5; for example, i = 7 falls in case 2 and appends
      // "price7":-7.25, (with the trailing comma).
      switch (i % 5) {
        case 0:
          out += "\"name" + n + "\":\"value " + n + "\",";
          break;
        case 1:
          out += "\"count" + n + "\":" + n + ",";
          break;
        case 2:
          out += "\"price" + n + "\":-" + n + ".25,";
          break;
        case 3:
          out += "\"flag" + n + "\":true,";
          break;
        default:
          out += "\"none" + n + "\":null,";
          break;
      }
    }
    // Every member ends with a comma, so the last one is overwritten with the closing brace.
    out.back() = '}';
    return Wide(out);
  }();
  return text;
}

// An array of small objects; each object stops at its first comma inside the array.
const std::u16string& ArrayOfObjects() {
  static const std::u16string text = [] {
    std::string out = "[";
    for (int i = 0; out.size() < 4'000'000; ++i) {
      const std::string n = std::to_string(i);
      // For example, i = 3 appends {"id":3,"tag":"t3","ok":false}, (with the trailing comma).
      out += "{\"id\":" + n + ",\"tag\":\"t" + n + "\",\"ok\":false},";
    }
    out.back() = ']';
    return Wide(out);
  }();
  return text;
}

// Long strings full of escapes.
const std::u16string& LongStrings() {
  static const std::u16string text = [] {
    std::string piece;
    while (piece.size() < 200'000) piece += "line\\twith \\\"quotes\\\" and \\u00e9\\n";
    std::string out = "[";
    // Twenty strings of at least 200,000 characters each, so the document stays above 4 MB.
    for (int i = 0; i < 20; ++i) out += "\"" + piece + "\",";
    out.back() = ']';
    return Wide(out);
  }();
  return text;
}

// Bad input whose error lines each quote the rest of the text: reading must stay linear, so
// four times the text should take about four times as long.
void BadLiterals(benchmark::State& state) {
  std::string ascii = "[";
  while (ascii.size() < static_cast<std::size_t>(state.range(0))) ascii += "tru,";
  ascii.back() = ']';
  const std::u16string text = Wide(ascii);
  for (auto _ : state) {
    std::int64_t position = 1;
    // Only one ReadJson call is timed per iteration, unlike the streamed loops.
    benchmark::DoNotOptimize(ReadJson(text, position));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size() * 2));
}

std::vector<JsonValue> ReadAllValues(const std::u16string& text) {
  std::vector<JsonValue> values;
  std::int64_t position = 1;
  // Collects every value until ReadJson returns none, leaving the position just past the last
  // value read.
  while (std::optional<JsonValue> value = ReadJson(text, position)) {
    values.push_back(std::move(*value));
  }
  return values;
}

void StreamedRead(benchmark::State& state, const std::u16string& (*document)()) {
  const std::u16string& text = document();
  for (auto _ : state) {
    std::int64_t position = 1;
    std::int64_t count = 0;
    while (std::optional<JsonValue> value = ReadJson(text, position)) {
      benchmark::DoNotOptimize(*value);
      ++count;
    }
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size() * 2));
}

void Format(benchmark::State& state, const std::u16string& (*document)()) {
  const std::vector<JsonValue> values = ReadAllValues(document());
  std::int64_t bytes = 0;
  // The byte count comes from one untimed formatting pass and is charged to every iteration.
  for (const JsonValue& value : values) bytes += FormatJsonValue(value).size() * 2;
  for (auto _ : state) {
    for (const JsonValue& value : values) benchmark::DoNotOptimize(FormatJsonValue(value));
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

BENCHMARK_CAPTURE(StreamedRead, FlatObject, FlatObject)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StreamedRead, ArrayOfObjects, ArrayOfObjects)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StreamedRead, LongStrings, LongStrings)->Unit(benchmark::kMillisecond);
BENCHMARK(BadLiterals)
    ->Arg(1'000'000)
    ->Arg(4'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Format, FlatObject, FlatObject)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Format, ArrayOfObjects, ArrayOfObjects)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Format, LongStrings, LongStrings)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvalen::json

BENCHMARK_MAIN();
