/*
 * Simulates a file system in memory for fuzz runs. Files map paths to bytes, folders are a
 * separate set of paths, and each file path gets a number that serves as its identity. Inputs read
 * from their own copy of a file's bytes. Outputs collect bytes and become a file only on Commit,
 * so an uncommitted output never appears. Missing or unusable paths are reported through Raise
 * with an error number and a message.
 */
#include "fuzz/memory_file_system.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "platform/runtime_error.h"

namespace korvalen::fuzz {
namespace {

// For example, "/in/a.json" gives "/in", "/in" gives "/", and "a.json" with no slash gives ".".
Text ParentOf(const Text& path) {
  const auto slash = path.rfind(u'/');
  if (slash == Text::npos) return u".";
  return slash == 0 ? Text(u"/") : path.substr(0, slash);
}

class MemoryInput final : public InputFile {
 public:
  explicit MemoryInput(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    // offset_ never passes the size, so at the end count is 0 and a return of 0 signals end of
    // file.
    const std::size_t count = std::min(size, bytes_.size() - offset_);
    std::memcpy(buffer, bytes_.data() + offset_, count);
    offset_ += count;
    return count;
  }

 private:
  std::string bytes_;
  std::size_t offset_ = 0;
};

class MemoryOutput final : public OutputFile {
 public:
  MemoryOutput(MemoryFileSystem& fs, Text path) : fs_(fs), path_(std::move(path)) {}
  void Write(std::string_view bytes) override {
    // Writing after Commit raises error 57.
    if (committed_) Raise(57, u"Device I/O error: already closed");
    bytes_ += bytes;
  }
  void Commit() override {
    if (committed_) Raise(57, u"Device I/O error: already closed");
    committed_ = true;
    // The bytes move into the file system, replacing any file at that path.
    fs_.AddFile(path_, std::move(bytes_));
  }

 private:
  MemoryFileSystem& fs_;
  Text path_;
  std::string bytes_;
  bool committed_ = false;
};

}  // namespace

void MemoryFileSystem::AddFile(const Text& path, std::string bytes) {
  // try_emplace keeps the first number a path received, so rewriting a file keeps its identity.
  // New paths are numbered from 1 upward.
  inodes_.try_emplace(path, inodes_.size() + 1);
  files_[path] = std::move(bytes);
}

std::optional<std::string> MemoryFileSystem::Contents(const Text& path) const {
  const auto found = files_.find(path);
  if (found == files_.end()) return std::nullopt;
  return found->second;
}

int MemoryFileSystem::Attributes(const Text& path) {
  // A path in the folder set counts as a folder even if a file with that path exists.
  if (folders_.count(path) != 0) return kAttrDirectory;
  if (files_.count(path) != 0) return kAttrArchive;
  Raise(kFileNotFound, u"File not found: " + path);
}

std::vector<DirectoryEntry> MemoryFileSystem::List(const Text& folder) {
  if (folders_.count(folder) == 0) Raise(kPathNotFound, u"Path not found: " + folder);
  std::vector<DirectoryEntry> entries;
  for (const Text& sub : folders_) {
    // ParentOf("/") is "/", so the sub != folder test keeps the root from listing itself.
    if (sub != folder && ParentOf(sub) == folder) {
      entries.push_back({sub.substr(sub.rfind(u'/') + 1), kAttrDirectory});
    }
  }
  for (const auto& [path, bytes] : files_) {
    if (ParentOf(path) == folder)
      entries.push_back({path.substr(path.rfind(u'/') + 1), kAttrArchive});
  }
  // Subfolders come first, then files; the whole folder set and file map are scanned on every
  // call.
  return entries;
}

std::int64_t MemoryFileSystem::ModificationTime(const Text& path) {
  if (files_.count(path) == 0 && folders_.count(path) == 0) {
    Raise(kFileNotFound, u"File not found: " + path);
  }
  // Every existing path reports a modification time of 0.
  return 0;
}

std::optional<FileIdentity> MemoryFileSystem::Identity(const Text& path) {
  // Folders are told apart by name here, so that two outputs into one folder collide.
  Text folder = path;
  while (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
  // Trailing slashes are stripped so "/out/" and "/out" match. Folders use kind 2 and a name hash,
  // while files use kind 1 and their number.
  if (folders_.count(folder) != 0) return FileIdentity{2, std::hash<Text>{}(folder)};
  const auto found = inodes_.find(path);
  if (found == inodes_.end() || files_.count(path) == 0) return std::nullopt;
  return FileIdentity{1, found->second};
}

std::unique_ptr<InputFile> MemoryFileSystem::OpenInput(const Text& path) {
  const auto found = files_.find(path);
  if (found == files_.end()) Raise(kFileNotFound, u"File not found: " + path);
  // MemoryInput takes its string by value, so later changes to the file do not reach an open
  // input.
  return std::make_unique<MemoryInput>(found->second);
}

std::unique_ptr<OutputFile> MemoryFileSystem::CreateOutput(const Text& path) {
  // An empty path or a folder path is refused. A missing parent, as in "/missing/a.xml", raises
  // path not found.
  if (path.empty() || folders_.count(path) != 0) Raise(kPermissionDenied, u"Permission denied");
  if (folders_.count(ParentOf(path)) == 0) Raise(kPathNotFound, u"Path not found: " + path);
  // Nothing is added to the file system until the returned output is committed.
  return std::make_unique<MemoryOutput>(*this, path);
}

}  // namespace korvalen::fuzz
