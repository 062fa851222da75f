/*
 * Times ReadFileToStringFSO on a file of state.range(0) bytes, written once into a fresh temporary
 * folder before the timed loop. The file and folder are removed afterward. The reporter aborts on
 * any error report, so a failed read stops the run instead of being timed.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "convert/text_input.h"

namespace korvalen {
namespace {

class NoReports : public ErrorReporter {
 public:
  void ShowErrorReport(const Text&) override { std::abort(); }
};

void BM_ReadFileToStringFSO(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  char folder[] = "/tmp/korvalen-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = std::string(folder) + "/in.json";
  {
    std::string bytes(size, '\0');
    // Bytes cycle through 0x20 to 0xFF (0x20 + 0 to 223), so the file holds no control characters
    // or zero bytes.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(0x20 + i % 0xE0);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
  }
  NoReports reporter;
  const Text text_path = TextFromUtf8Lossy(path);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadFileToStringFSO(NativeFileSystem(), reporter, text_path));
  }
  // Throughput is the file size times the number of iterations.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  unlink(path.c_str());
  rmdir(folder);
}
BENCHMARK(BM_ReadFileToStringFSO)->Arg(1 << 10)->Arg(1 << 20)->Arg(16 << 20);

}  // namespace
}  // namespace korvalen

BENCHMARK_MAIN();
