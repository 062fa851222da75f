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

// Passes every call to `inner`, noting in `watch` what happens to the inputs it opens.
class WatchingFileSystem final : public FileSystem {
 public:
  WatchingFileSystem(FileSystem& inner, InputWatch& watch) : inner_(inner), watch_(watch) {}

  int Attributes(const Text& path) override;
  std::vector<DirectoryEntry> List(const Text& folder) override { return inner_.List(folder); }
  bool CanOpenForReading(const Text& path) override { return inner_.CanOpenForReading(path); }
  std::int64_t ModificationTime(const Text& path) override { return inner_.ModificationTime(path); }
  std::optional<FileIdentity> Identity(const Text& path) override { return inner_.Identity(path); }
  std::unique_ptr<InputFile> OpenInput(const Text& path) override;
  std::unique_ptr<OutputFile> CreateOutput(const Text& path) override {
    return inner_.CreateOutput(path);
  }

 private:
  FileSystem& inner_;
  InputWatch& watch_;
};

}  // namespace korvalen
