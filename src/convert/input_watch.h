// Watches one input being read through any FileSystem: how far the reading got, the first
// failure, and whether the file changed between its opening and its end.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/file_system.h"
#include "platform/runtime_error.h"

namespace korvalen {

struct InputWatch {
  bool opened = false;
  std::uint64_t size_at_open = 0;
  std::uint64_t bytes_read = 0;
  std::optional<RuntimeError> first_failure;  // of looking the file up, opening or reading it
  bool read_failed = false;
  bool changed = false;

  // Nothing of the file could be read: it is missing, cannot be opened, or failed at once.
  bool Unreadable() const { return !opened || (read_failed && bytes_read == 0); }
  // Some bytes were read, then a read failed: what was read is not the whole file.
  bool Truncated() const { return read_failed && bytes_read > 0; }
};

// Passes every call to `inner`, noting in `watch` what happens to the inputs it opens. What the
// run already learned of the input and the output path is used in place of asking again.
class WatchingFileSystem final : public FileSystem {
 public:
  WatchingFileSystem(FileSystem& inner, InputWatch& watch) : inner_(inner), watch_(watch) {}

  // What Status found at `path` when the run began; the input's lookups are answered from it,
  // and a regular file is opened at the first of them.
  void KnowInput(const Text& path, const std::optional<FileStatus>& status) {
    input_path_ = path;
    input_status_ = status;
    opened_known_ = false;
  }
  // True when the input was opened on what the run's start found, so a change the watch saw
  // may have come before the opening.
  bool OpenedOnKnownStatus() const { return opened_known_; }
  // What Status found at the output path a moment ago (nullopt: nothing there).
  void KnowOutput(const std::optional<FileStatus>& status) { output_status_ = status; }

  int Attributes(const Text& path) override;
  std::vector<DirectoryEntry> List(const Text& folder) override { return inner_.List(folder); }
  bool CanOpenForReading(const Text& path) override;
  std::int64_t ModificationTime(const Text& path) override { return inner_.ModificationTime(path); }
  std::optional<FileIdentity> Identity(const Text& path) override { return inner_.Identity(path); }
  std::unique_ptr<InputFile> OpenInput(const Text& path) override;
  std::unique_ptr<OutputFile> CreateOutput(const Text& path) override {
    if (output_status_) return inner_.CreateOutputAfterStatus(path, *output_status_);
    return inner_.CreateOutput(path);
  }

 private:
  std::unique_ptr<InputFile> Watched(std::unique_ptr<InputFile> file);

  FileSystem& inner_;
  InputWatch& watch_;
  Text input_path_;
  std::optional<FileStatus> input_status_;
  std::optional<std::optional<FileStatus>> output_status_;  // outer nullopt: not looked up
  std::unique_ptr<InputFile> opened_;  // the known input, opened by the first lookup of it
  bool opened_known_ = false;
};

}  // namespace korvalen
