// A FileSystem held in memory, so the conversion fuzz target runs thousands of whole runs a
// second without touching the disk. Folders and files by full path; "." is always a folder.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace korvalen::fuzz {

class MemoryFileSystem final : public FileSystem {
 public:
  MemoryFileSystem() { folders_.insert(u"."); }

  void AddFolder(const Text& path) { folders_.insert(path); }
  void AddFile(const Text& path, std::string bytes);
  // nullopt when there is no such file.
  std::optional<std::string> Contents(const Text& path) const;
  const std::map<Text, std::string>& files() const { return files_; }

  int Attributes(const Text& path) override;
  std::vector<DirectoryEntry> List(const Text& folder) override;
  bool CanOpenForReading(const Text& path) override { return files_.count(path) != 0; }
  std::int64_t ModificationTime(const Text& path) override;
  std::optional<FileIdentity> Identity(const Text& path) override;
  std::unique_ptr<InputFile> OpenInput(const Text& path) override;
  std::unique_ptr<OutputFile> CreateOutput(const Text& path) override;

 private:
  std::set<Text> folders_;
  std::map<Text, std::string> files_;
  std::map<Text, std::uint64_t> inodes_;
};

}  // namespace korvalen::fuzz
