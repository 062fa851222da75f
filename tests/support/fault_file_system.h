// A FileSystem decorator that makes chosen operations fail, for the failures a test machine
// cannot produce on its own (root ignores permission bits, disks rarely fill up on demand).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/runtime_error.h"

namespace korvalen {

enum class FsOperation {
  kAttributes,
  kList,
  kCanOpenForReading,     // a fault makes it answer false
  kCanOpenForAttributes,  // a fault makes it answer false
  kModificationTime,
  kIdentity,  // a fault makes it answer nullopt
  kOpenInput,
  kCreateOutput,
  kWrite,   // OutputFile::Write of an output created for the path
  kCommit,  // OutputFile::Commit of an output created for the path
};

class FaultFileSystem : public FileSystem {
 public:
  explicit FaultFileSystem(FileSystem& inner = NativeFileSystem()) : inner_(inner) {}

  // `operation` on exactly `path` throws `error`.
  void Fail(FsOperation operation, Text path, RuntimeError error);
  // `operation` on `prefix` or on any path that starts with it throws `error`.
  void FailUnder(FsOperation operation, Text prefix, RuntimeError error);
  // Reads of the input `path` throw `error` once `bytes` of it have been read.
  void FailReadAfter(Text path, std::size_t bytes, RuntimeError error);
  // The input `path` looks changed (another size and time) once it has been read to its end,
  // as a file that an editor saves while it is being read.
  void ChangeWhileRead(Text path);
  // The `nth` Write (counted from 1 over every output of this file system) throws `error`.
  void FailNthWrite(int nth, RuntimeError error);

  struct Call {
    FsOperation operation;
    Text path;
    friend bool operator==(const Call&, const Call&) = default;
  };
  const std::vector<Call>& calls() const { return calls_; }
  int CountCalls(FsOperation operation) const;
  int writes() const { return writes_; }

  int Attributes(const Text& path) override;
  std::vector<DirectoryEntry> List(const Text& folder) override;
  // The inner listing as it is, with what it leaves unknown; kList faults apply.
  std::vector<ListedEntry> ListEntries(const Text& folder) override;
  bool CanOpenForReading(const Text& path) override;
  bool CanOpenForAttributes(const Text& path) override;
  std::int64_t ModificationTime(const Text& path) override;
  std::optional<FileIdentity> Identity(const Text& path) override;
  std::unique_ptr<InputFile> OpenInput(const Text& path) override;
  std::unique_ptr<OutputFile> CreateOutput(const Text& path) override;

 private:
  class FaultOutput;
  class FaultInput;
  struct ReadFault {
    Text path;
    std::size_t after_bytes;  // SIZE_MAX: no read fails
    std::optional<RuntimeError> error;
    bool change = false;
  };
  struct Fault {
    FsOperation operation;
    Text path;
    bool prefix;
    RuntimeError error;
  };

  // Records the call; returns the fault that applies, if any.
  const RuntimeError* Check(FsOperation operation, const Text& path);
  void ThrowIfFaulty(FsOperation operation, const Text& path);
  void CountWrite();

  FileSystem& inner_;
  std::vector<Fault> faults_;
  std::vector<ReadFault> read_faults_;
  std::vector<Call> calls_;
  int fail_write_at_ = 0;
  RuntimeError write_error_{0, {}};
  int writes_ = 0;
};

}  // namespace korvalen
