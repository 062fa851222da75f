// The file system as the product sees it: attribute values, listings, reading, and output
// files that replace their target only when complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace korvalen {

// Attribute bits. A regular file has archive; a name starting with "." is hidden; read-only
// when the owner write bit is clear; alias for a symbolic link; system for anything that is
// neither a regular file nor a directory.
enum FileAttribute : int {
  kAttrReadOnly = 1,
  kAttrHidden = 2,
  kAttrSystem = 4,
  kAttrDirectory = 16,
  kAttrArchive = 32,
  kAttrAlias = 1024,
};

// Failures of reading and writing file contents, beside the numbers of runtime_error.h.
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;

struct DirectoryEntry {
  Text name;
  int attributes;
};

// Identifies a real file or folder whatever path or link leads to it.
struct FileIdentity {
  std::uint64_t device;
  std::uint64_t inode;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
  // An order for sorted look-ups; it means nothing beyond that.
  friend bool operator<(const FileIdentity& a, const FileIdentity& b) {
    return a.device != b.device ? a.device < b.device : a.inode < b.inode;
  }
};

// An entry as its folder's listing records it, without a lookup of the entry itself.
struct ListedEntry {
  Text name;
  // The attribute bits as far as the listing tells them; `unknown` holds the bits it could not
  // tell (what a link leads to, a regular file's read-only bit), which Attributes of the entry's
  // path would.
  int attributes;
  int unknown = 0;
  // The entry itself (a link not followed), when the listing tells it; only for regular files.
  std::optional<FileIdentity> identity;
};

// What a change of a file shows from outside: its size and its modification time.
struct FileStamp {
  std::int64_t size;
  std::int64_t modified_ns;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// What one lookup of a path tells, through links: enough to admit an input, to protect an
// output, and to tell later whether the file changed.
struct FileStatus {
  FileIdentity identity;
  FileStamp stamp;
  // kAttrDirectory, kAttrArchive (a regular file) or kAttrSystem, with kAttrReadOnly.
  int attributes;
  // False for what a folder's listing told (a regular file and its identity): the stamp is then
  // taken when the file is opened, and the read-only bit is not known.
  bool stamp_known = true;
};

class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `size` bytes; 0 only at the end. Throws RuntimeError on a read failure.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // The number of bytes the file held when opened, 0 when unknown; only a hint for sizing.
  virtual std::size_t SizeHint() const { return 0; }
  // The file as it is now, to tell whether it changed while it was read; nullopt when unknown.
  virtual std::optional<FileStamp> Stamp() const { return std::nullopt; }
  // The file as it was when opened, remembered from the opening.
  virtual std::optional<FileStamp> StampAtOpen() const { return Stamp(); }
};

// Written to a temporary file beside the target; Commit renames it over the target, with the
// permission bits (and owner, where allowed) of the file it replaces. Destroying an uncommitted
// output removes the temporary file and leaves the target as it was.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual void Write(std::string_view bytes) = 0;  // throws RuntimeError
  virtual void Commit() = 0;                       // throws RuntimeError
};

// Paths are native texts. Failures are RuntimeError 53 (file not found), 76 (path not
// found) or 70 (permission denied) with a description that names the cause.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual int Attributes(const Text& path) = 0;
  // The entries of a folder without "." and "..", in the order the system returns them.
  virtual std::vector<DirectoryEntry> List(const Text& folder) = 0;
  // True for an existing regular file this user can open for reading; never blocks or throws.
  // Nothing stays open after the test.
  virtual bool CanOpenForReading(const Text& path) = 0;
  // True for an existing regular file that can be opened for its attributes alone, whether or
  // not this user may read it; never blocks or throws, and nothing stays open.
  virtual bool CanOpenForAttributes(const Text& path) { return CanOpenForReading(path); }
  // Seconds since 1970-01-01 UTC of the last change; follows links.
  virtual std::int64_t ModificationTime(const Text& path) = 0;
  virtual std::optional<FileIdentity> Identity(const Text& path) = 0;  // follows links
  // Identity, stamp and kind in one lookup; nullopt when nothing can be found there.
  virtual std::optional<FileStatus> Status(const Text& path);
  // The entries of a folder, without "." and "..", as far as the listing itself tells them: a
  // large folder is read without a lookup per entry. Throws as List does.
  virtual std::vector<ListedEntry> ListEntries(const Text& folder);

  virtual std::unique_ptr<InputFile> OpenInput(const Text& path) = 0;
  // OpenInput of a regular file that Status found at `path`: its stamp at opening is the one
  // found (or, when not known, the opened file's), and a file that is no longer that one shows a
  // stamp that matches no other at its end.
  virtual std::unique_ptr<InputFile> OpenInputAfterStatus(const Text& path,
                                                          const FileStatus& status) {
    (void)status;
    return OpenInput(path);
  }
  // Refuses (70) a target that is a folder or a read-only file: its owner protected it.
  virtual std::unique_ptr<OutputFile> CreateOutput(const Text& path) = 0;
  // CreateOutput, where `existing` is what Status(path) found a moment ago (nullopt: nothing),
  // so the path is not looked up again.
  virtual std::unique_ptr<OutputFile> CreateOutputAfterStatus(
      const Text& path, const std::optional<FileStatus>& existing) {
    (void)existing;
    return CreateOutput(path);
  }
  // Makes the folder and the missing folders above it; an existing folder is no failure.
  // Raises 76 (path not found) or 70 (permission denied) naming the cause.
  virtual void CreateFolder(const Text& path);
};

// The machine's own file system: POSIX calls on Linux, the wide-character Win32 calls on Windows.
FileSystem& NativeFileSystem();
// The size of the file at `path` (following a link), or nothing when it cannot be told.
std::optional<std::uint64_t> FileSizeOf(const Text& path);
FileSystem& PosixFileSystem();  // POSIX systems only

// Removes the named temporary file being written or published, if there is one. Safe to call
// from a signal handler.
void RemoveTemporaryInProgress() noexcept;

}  // namespace korvalen
