/*
 * Measures cStringBuilder appends in the patterns the reader and the writer use, and Decimal
 * parsing and formatting on a fixed set of number texts. The parse benchmarks parse every text in
 * each iteration. The formatting benchmark parses once before the timed loop, so only ToText is
 * measured.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "json/decimal.h"
#include "json/string_builder.h"

namespace korvalen::json {
namespace {

// Each benchmark builds one text of state.range(0) pieces in a fresh builder and takes it out:
// the small size stays within one chunk, the large one measures growth as well.
// The reader's pattern: a fresh builder per string, fed one character at a time.
void BM_AppendOneCharacter(benchmark::State& state) {
  // This appends a one-character string, while the next benchmark appends a single char16_t, so
  // the pair compares the two overloads on the same amount of text.
  const std::u16string piece = u"x";
  const std::int64_t pieces = state.range(0);
  for (auto _ : state) {
    cStringBuilder b;
    for (std::int64_t i = 0; i < pieces; ++i) b.Append(piece);
    benchmark::DoNotOptimize(b.toString());
  }
  // With 1 << 18 pieces this is 262,144 characters, or 524,288 bytes per iteration.
  state.SetBytesProcessed(state.iterations() * pieces * sizeof(char16_t));
}
BENCHMARK(BM_AppendOneCharacter)->Arg(1000)->Arg(1 << 18);

void BM_AppendOneCharacterUnit(benchmark::State& state) {
  const std::int64_t pieces = state.range(0);
  for (auto _ : state) {
    cStringBuilder b;
    // i & 15 cycles the unit through 'a' to 'p', so the appended values vary.
    for (std::int64_t i = 0; i < pieces; ++i) b.Append(static_cast<char16_t>(u'a' + (i & 15)));
    benchmark::DoNotOptimize(b.toString());
  }
  state.SetBytesProcessed(state.iterations() * pieces * sizeof(char16_t));
}
BENCHMARK(BM_AppendOneCharacterUnit)->Arg(1000)->Arg(1 << 18);

// The writer's pattern: longer pieces into one growing builder.
void BM_Append64Characters(benchmark::State& state) {
  const std::u16string piece(64, u'y');
  const std::int64_t pieces = state.range(0);
  for (auto _ : state) {
    cStringBuilder b;
    for (std::int64_t i = 0; i < pieces; ++i) b.Append(piece);
    benchmark::DoNotOptimize(b.toString());
  }
  // With 1 << 12 pieces this is 4096 × 64 × 2 = 524,288 bytes, the same as the large one-character
  // case.
  state.SetBytesProcessed(state.iterations() * pieces * 64 * sizeof(char16_t));
}
BENCHMARK(BM_Append64Characters)->Arg(100)->Arg(1 << 12);

const std::vector<std::u16string>& TypicalNumbers() {
  // Mixes integers, negatives, fractions, both cases of exponent marker and a 20-digit integer
  // part.
  static const std::vector<std::u16string> numbers = {
      u"0",          u"42",      u"-17",           u"3.14159",
      u"123456.789", u"-0.001",  u"2021",          u"99.95",
      u"1000000",    u"-273.15", u"0.5",           u"65535",
      u"1e10",       u"2.5E-3",  u"6.02214076e23", u"12345678901234567890.5"};
  return numbers;
}

void BM_ParseTypicalNumbers(benchmark::State& state) {
  const auto& numbers = TypicalNumbers();
  for (auto _ : state) {
    for (const std::u16string& n : numbers) benchmark::DoNotOptimize(Decimal::Parse(n));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(numbers.size()));
}
BENCHMARK(BM_ParseTypicalNumbers);

void BM_ParseShortNumbers(benchmark::State& state) {
  // The first eight texts of TypicalNumbers, with no exponent and no very long number. The vector
  // is built before timing starts.
  const std::vector<std::u16string> numbers = {u"0",          u"42",     u"-17",  u"3.14159",
                                               u"123456.789", u"-0.001", u"2021", u"99.95"};
  for (auto _ : state) {
    for (const std::u16string& n : numbers) benchmark::DoNotOptimize(Decimal::Parse(n));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(numbers.size()));
}
BENCHMARK(BM_ParseShortNumbers);

void BM_DecimalToText(benchmark::State& state) {
  std::vector<Decimal> values;
  // Parsed once outside the timed loop, so the loop measures only the conversion back to text.
  for (const std::u16string& n : TypicalNumbers()) values.push_back(Decimal::Parse(n));
  for (auto _ : state) {
    for (const Decimal& d : values) benchmark::DoNotOptimize(d.ToText());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_DecimalToText);

}  // namespace
}  // namespace korvalen::json

BENCHMARK_MAIN();
