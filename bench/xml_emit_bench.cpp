#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "convert/xml_chunk.h"
#include "convert/xml_emit.h"

namespace korvalen {
namespace {

class CountingStream : public XmlTextStream {
 public:
  void Write(TextView text) override { characters_ += text.size(); }
  void WriteLine(TextView text) override { characters_ += text.size() + 2; }
  // UTF-8 counted in bytes, as the file's stream copies it.
  void WriteUtf8(std::string_view utf8, bool) override { characters_ += utf8.size(); }
  void WriteLineUtf8(std::string_view utf8, bool) override { characters_ += utf8.size() + 2; }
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

// Nested UTF-8 as real files have it: objects three to five deep, arrays of objects and of
// arrays, strings of mixed length with escapes and text beyond ASCII, numbers of every form.
std::string NestedUtf8(std::size_t size) {
  const std::string words[] = {"alpha",           "caf\xC3\xA9",      "\xE6\x9D\xB1\xE4\xBA\xAC",
                               "line\\nbreak",    "\xF0\x9F\x98\x80", "a > b & c",
                               "\\u00e9t\\u00e9", "na\xC3\xAFve"};
  const std::string numbers[] = {"0", "-17", "3.25", "1e-7", "-9.135829e+29", "267577052267"};
  std::string text = "{\n";
  for (std::size_t i = 0; text.size() < size; ++i) {
    const std::string& w = words[i % 8];
    const std::string& n = numbers[i % 6];
    std::string sentence;
    for (std::size_t k = 0; k < 1 + i % 13; ++k) sentence += words[(i + k * 3) % 8] + " ";
    text += i > 0 ? ",\n" : "";
    text += "  \"node" + std::to_string(i) + "\": {\"" + w + "\": {\"id\": " + n +
            ", \"tags\": [\"" + w + "\", " + n + "], \"note\": \"" + sentence + "\"}, ";
    text += "\"rows\": [{\"x\": " + n + ", \"y\": [[1, 2], {\"z\": \"" + w + "\"}]}, \"" +
            sentence + "\"], \"ok\": " + (i % 2 ? "true" : "null") + "}";
  }
  return text + "\n}\n";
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

// The general path over UTF-8 bytes, with the direct path taking what it can.
void BM_ConvertNestedUtf8(benchmark::State& state) {
  const std::string bytes = NestedUtf8(static_cast<std::size_t>(state.range(0)));
  Run<DirectCountingStream>(
      state, bytes,
      [](auto& out, auto& emit_state, auto& options, const std::string& input, auto& trap) {
        const std::u8string_view utf8(reinterpret_cast<const char8_t*>(input.data()), input.size());
        ConvertTextChunk(out, emit_state, options, utf8, trap);
      });
}
BENCHMARK(BM_ConvertNestedUtf8)->Arg(1 << 20);

void BM_EmitCompactArrayOfObjects(benchmark::State& state) {
  const Text text = ArrayOfObjects(static_cast<std::size_t>(state.range(0)));
  Run<CountingStream>(state, text, [](auto&... args) { EmitJsonTextAsXml(args...); });
}
BENCHMARK(BM_EmitCompactArrayOfObjects)->Arg(1 << 20)->Arg(8 << 20);

}  // namespace
}  // namespace korvalen

BENCHMARK_MAIN();
