#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "convert/xml_emit.h"

namespace korvalen {
namespace {

class CountingStream : public XmlTextStream {
 public:
  void Write(TextView text) override { characters_ += text.size(); }
  void WriteLine(TextView text) override { characters_ += text.size() + 2; }
  std::size_t characters() const { return characters_; }

 protected:
  std::size_t characters_ = 0;
};

// Offers one reused block for direct lines, as a file's output stream does.
class DirectCountingStream : public CountingStream {
 public:
  std::span<char> DirectRoom() override { return block_; }
  void CommitDirect(std::size_t count) override { characters_ += count; }

 private:
  std::array<char, std::size_t{1} << 16> block_;
};

class SilentReporter : public ErrorReporter {
 public:
  void ShowErrorReport(const Text&) override {}
};

// {"k0":"value 0","k1":1,...} up to about `size` characters: the usual file, one member per value.
Text FlatObject(std::size_t size) {
  Text text = u"{";
  for (std::int64_t i = 0; text.size() < size; ++i) {
    if (i > 0) text += u',';
    text += u"\"k" + NumberText(i) + u"\":";
    text += (i % 2 == 0) ? u"\"value " + NumberText(i) + u"\"" : NumberText(i);
  }
  return text + u"}";
}

// One compact value holding an array of small objects: many segments, braces and commas.
Text ArrayOfObjects(std::size_t size) {
  Text text = u"{\"rows\":[";
  for (std::int64_t i = 0; text.size() < size; ++i) {
    if (i > 0) text += u',';
    text += u"{\"id\":" + NumberText(i) + u",\"name\":\"n" + NumberText(i) + u"\",\"tags\":[1,2]}";
  }
  return text + u"]}";
}

// Converts `input` once per iteration into a fresh `Stream`; `convert` is the emission to run.
template <class Stream, class Input, class Convert>
void Run(benchmark::State& state, const Input& input, Convert convert) {
  SilentReporter reporter;
  ErrorTrap trap(reporter, u"in Tindrel2021/08/31.Form1.PushButton7_Click ");
  const XmlOptions options{u"XML", u"row", [] { return true; }};
  for (auto _ : state) {
    Stream out;
    XmlEmitState emit_state;
    convert(out, emit_state, options, input, trap);
    benchmark::DoNotOptimize(out.characters());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_ConvertFlatObjectChunk(benchmark::State& state) {
  const Text text = FlatObject(static_cast<std::size_t>(state.range(0)));
  Run<CountingStream>(state, text, [](auto&... args) { ConvertTextChunk(args...); });
}
BENCHMARK(BM_ConvertFlatObjectChunk)->Arg(64 << 10)->Arg(1 << 20);

// The run's own way: the file's bytes, and simple members written straight into the block.
void BM_ConvertFlatObjectBytesDirect(benchmark::State& state) {
  const Text text = FlatObject(static_cast<std::size_t>(state.range(0)));
  const std::string bytes(text.begin(), text.end());  // ASCII: one byte a character
  Run<DirectCountingStream>(
      state, bytes,
      [](auto& out, auto& emit_state, auto& options, const std::string& input, auto& trap) {
        ConvertTextChunk(out, emit_state, options, std::string_view(input), trap);
      });
}
BENCHMARK(BM_ConvertFlatObjectBytesDirect)->Arg(64 << 10)->Arg(1 << 20);

void BM_EmitCompactArrayOfObjects(benchmark::State& state) {
  const Text text = ArrayOfObjects(static_cast<std::size_t>(state.range(0)));
  Run<CountingStream>(state, text, [](auto&... args) { EmitJsonTextAsXml(args...); });
}
BENCHMARK(BM_EmitCompactArrayOfObjects)->Arg(1 << 20)->Arg(8 << 20);

}  // namespace
}  // namespace korvalen

BENCHMARK_MAIN();
