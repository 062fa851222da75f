// Whole conversion runs on an in-memory file system with options and file texts taken from the
// input. Beyond not crashing: the run ends with its message and clears the busy flag, every
// output is framed by the prolog and epilog in its input's encoding, an input is never
// overwritten, the first of two inputs with one output writes it, and each file of a batch
// converts exactly as it does alone (every file starts from a fresh emission state).
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_run.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/memory_file_system.h"
#include "platform/encoding.h"
#include "platform/windows1252.h"
#include "support/fake_clock.h"
#include "support/fake_conversion_view.h"

namespace {

using korvalen::FakeConversionView;
using korvalen::Text;
using korvalen::fuzz::MemoryFileSystem;

// Names that share an output name, lack an extension, start with a dot, sit in a subfolder,
// or would be their own output.
constexpr std::u16string_view kInputNames[] = {
    u"/in/a.json", u"/in/a.txt", u"/in/noext", u"/in/.json", u"/in/sub/b.c.json", u"/in/d.xml",
};

enum class SaveMode { kOutputFolder, kMissingFolder, kBesideSource, kCurrentFolder };

struct Input {
  Text path;
  std::string bytes;
};

struct Run {
  FakeConversionView view;
  MemoryFileSystem fs;
  bool busy_after = true;
};

void Convert(Run& run, const std::vector<Input>& inputs, SaveMode mode, bool tabs, const Text& root,
             const Text& array) {
  run.fs.AddFolder(u"/in");
  run.fs.AddFolder(u"/in/sub");
  run.fs.AddFolder(u"/out");
  for (const Input& input : inputs) {
    run.fs.AddFile(input.path, input.bytes);
    run.view.entries.push_back(input.path);
  }
  run.view.text1 = mode == SaveMode::kMissingFolder ? u"/missing" : u"/out";
  run.view.option1 = mode == SaveMode::kOutputFolder || mode == SaveMode::kMissingFolder;
  run.view.option2 = mode == SaveMode::kBesideSource;
  run.view.check1 = tabs;
  run.view.text2 = root;
  run.view.text3 = array;
  korvalen::FakeClock clock(0.0, 0.01);
  korvalen::Converter converter(run.view, run.fs, clock, 0.0);
  converter.StartConverting();
  run.busy_after = converter.ConversionBusy();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvalen::fuzz::ByteReader reader(data, size);
  const std::uint8_t flags = reader.Byte();
  const bool tabs = (flags & 1) != 0;
  const auto mode = static_cast<SaveMode>((flags >> 1) & 3);
  const Text root = korvalen::DecodeWindows1252(reader.Bytes(6));
  const Text array = korvalen::DecodeWindows1252(reader.Bytes(6));
  const std::size_t count = 1 + reader.Byte() % 3;
  std::vector<Input> inputs;
  for (std::size_t i = 0; i < count; ++i) {
    const Text path(kInputNames[reader.Byte() % std::size(kInputNames)]);
    const bool last = i + 1 == count;
    std::string bytes(last ? reader.Rest() : reader.Bytes(255));
    // The same path twice in the list is allowed; it is one file, with the first text.
    bool listed = false;
    for (const Input& input : inputs) listed = listed || input.path == path;
    if (!listed) inputs.push_back({path, std::move(bytes)});
  }

  Run batch;
  Convert(batch, inputs, mode, tabs, root, array);
  FUZZ_CHECK(!batch.busy_after);
  FUZZ_CHECK(!batch.view.messages.empty());
  if (mode == SaveMode::kMissingFolder) {
    FUZZ_CHECK(batch.view.messages.back() ==
               u"Folder does not exist. Please select another folder.");
    FUZZ_CHECK(batch.fs.files().size() == inputs.size());
    return 0;
  }
  FUZZ_CHECK(batch.view.messages.back() == u"Done.");
  FUZZ_CHECK(batch.view.pointer == korvalen::WindowPointer::kDefault);

  // Two inputs that would write one output: the first in list order writes it.
  std::map<Text, std::size_t> first_writer;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    FUZZ_CHECK(*batch.fs.Contents(inputs[i].path) == inputs[i].bytes);
    const Text output = korvalen::OutputPathFor(batch.view, inputs[i].path);
    if (output != inputs[i].path) first_writer.try_emplace(output, i);
  }
  for (const auto& [output, writer] : first_writer) {
    // The output is in the encoding its input was read in.
    const bool one_byte = korvalen::DetectEncoding(inputs[writer].bytes).encoding ==
                          korvalen::TextEncoding::kWindows1252;
    const std::string root_bytes =
        one_byte ? korvalen::EncodeWindows1252(root) : korvalen::Utf8FromText(root);
    const std::string prolog = "<?xml version=\"1.0\"?>\r\n<" + root_bytes + ">\r\n";
    const std::string epilog = "</" + root_bytes + ">\r\n";
    const auto written = batch.fs.Contents(output);
    FUZZ_CHECK(written.has_value());
    FUZZ_CHECK(written->starts_with(prolog));
    FUZZ_CHECK(written->ends_with(epilog));
    FUZZ_CHECK(written->size() >= prolog.size() + epilog.size());

    Run alone;
    Convert(alone, {inputs[writer]}, mode, tabs, root, array);
    FUZZ_CHECK(alone.fs.Contents(output) == written);
  }
  return 0;
}
