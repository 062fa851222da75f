/*
 * Each file-system operation first records the call and looks up a matching fault. It then throws
 * that fault, answers false or nullopt, or passes the call to the inner file system. Opened inputs
 * and created outputs are wrapped, so faults can also hit single reads, writes and commits. The
 * output wrapper calls back into its owner, so the FaultFileSystem must outlive every output it
 * creates. Faults are searched in the order they were added, and the first match wins.
 */
#include "support/fault_file_system.h"

#include <algorithm>

namespace korvalen {

class FaultFileSystem::FaultOutput : public OutputFile {
 public:
  FaultOutput(FaultFileSystem& owner, Text path, std::unique_ptr<OutputFile> inner)
      : owner_(owner), path_(std::move(path)), inner_(std::move(inner)) {}

  void Write(std::string_view bytes) override {
    // The path fault is checked first; if it throws, the write count stays unchanged. CountWrite
    // raises the count before it may throw, so the nth write fails without reaching the inner
    // file.
    owner_.ThrowIfFaulty(FsOperation::kWrite, path_);
    owner_.CountWrite();
    inner_->Write(bytes);
  }

  void Commit() override {
    owner_.ThrowIfFaulty(FsOperation::kCommit, path_);
    inner_->Commit();
  }

 private:
  FaultFileSystem& owner_;
  Text path_;
  std::unique_ptr<OutputFile> inner_;
};

class FaultFileSystem::FaultInput : public InputFile {
 public:
  FaultInput(std::unique_ptr<InputFile> inner, ReadFault fault)
      : inner_(std::move(inner)), fault_(std::move(fault)) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    // Once after_bytes have been read, every later read throws; before that, each request is
    // clipped to the bytes still allowed. With after_bytes 10, reads of 8 return 8, then at most
    // 2, and the third read throws. A change-only fault has no error, so its reads pass through
    // unclipped.
    if (fault_.error && read_ >= fault_.after_bytes) throw *fault_.error;
    if (fault_.error) size = std::min(size, fault_.after_bytes - read_);
    const std::size_t got = inner_->Read(buffer, size);
    read_ += got;
    // A zero-byte read marks the end, and only after that does Stamp report the change.
    if (got == 0) ended_ = true;
    return got;
  }
  std::size_t SizeHint() const override { return inner_->SizeHint(); }
  std::optional<FileStamp> Stamp() const override {
    std::optional<FileStamp> stamp = inner_->Stamp();
    // The changed stamp is one byte larger and one second later, counted in nanoseconds.
    if (stamp && fault_.change && ended_) {
      stamp->size += 1;
      stamp->modified_ns += 1000000000;
    }
    return stamp;
  }

 private:
  std::unique_ptr<InputFile> inner_;
  ReadFault fault_;
  std::size_t read_ = 0;
  bool ended_ = false;
};

void FaultFileSystem::FailReadAfter(Text path, std::size_t bytes, RuntimeError error) {
  read_faults_.push_back({std::move(path), bytes, std::move(error), false});
}

void FaultFileSystem::ChangeWhileRead(Text path) {
  read_faults_.push_back({std::move(path), 0, std::nullopt, true});
}

void FaultFileSystem::Fail(FsOperation operation, Text path, RuntimeError error) {
  faults_.push_back({operation, std::move(path), false, std::move(error)});
}

void FaultFileSystem::FailUnder(FsOperation operation, Text prefix, RuntimeError error) {
  faults_.push_back({operation, std::move(prefix), true, std::move(error)});
}

void FaultFileSystem::FailNthWrite(int nth, RuntimeError error) {
  // There is a single setting, so a later call replaces an earlier one. A value of 0 never fires,
  // because the count starts at 1.
  fail_write_at_ = nth;
  write_error_ = std::move(error);
}

int FaultFileSystem::CountCalls(FsOperation operation) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                        [&](const Call& c) { return c.operation == operation; }));
}

const RuntimeError* FaultFileSystem::Check(FsOperation operation, const Text& path) {
  // Every checked call is logged, whether or not it faults, so calls() shows the order in which
  // operations were tried.
  calls_.push_back({operation, path});
  for (const Fault& fault : faults_) {
    if (fault.operation != operation) continue;
    // A prefix matches by leading text, so a fault under /a/b also hits /a/bc.
    const bool matches = fault.prefix ? TextView(path).starts_with(fault.path) : path == fault.path;
    if (matches) return &fault.error;
  }
  return nullptr;
}

void FaultFileSystem::ThrowIfFaulty(FsOperation operation, const Text& path) {
  if (const RuntimeError* error = Check(operation, path)) throw *error;
}

void FaultFileSystem::CountWrite() {
  ++writes_;
  // Equality means only that one write fails; the writes after it pass again.
  if (writes_ == fail_write_at_) throw write_error_;
}

int FaultFileSystem::Attributes(const Text& path) {
  ThrowIfFaulty(FsOperation::kAttributes, path);
  return inner_.Attributes(path);
}

std::vector<DirectoryEntry> FaultFileSystem::List(const Text& folder) {
  ThrowIfFaulty(FsOperation::kList, folder);
  return inner_.List(folder);
}

std::vector<ListedEntry> FaultFileSystem::ListEntries(const Text& folder) {
  ThrowIfFaulty(FsOperation::kList, folder);
  return inner_.ListEntries(folder);
}

bool FaultFileSystem::CanOpenForReading(const Text& path) {
  // These three operations turn a fault into a negative answer instead of throwing.
  if (Check(FsOperation::kCanOpenForReading, path) != nullptr) return false;
  return inner_.CanOpenForReading(path);
}

bool FaultFileSystem::CanOpenForAttributes(const Text& path) {
  if (Check(FsOperation::kCanOpenForAttributes, path) != nullptr) return false;
  return inner_.CanOpenForAttributes(path);
}

std::int64_t FaultFileSystem::ModificationTime(const Text& path) {
  ThrowIfFaulty(FsOperation::kModificationTime, path);
  return inner_.ModificationTime(path);
}

std::optional<FileIdentity> FaultFileSystem::Identity(const Text& path) {
  if (Check(FsOperation::kIdentity, path) != nullptr) return std::nullopt;
  return inner_.Identity(path);
}

std::unique_ptr<InputFile> FaultFileSystem::OpenInput(const Text& path) {
  ThrowIfFaulty(FsOperation::kOpenInput, path);
  std::unique_ptr<InputFile> file = inner_.OpenInput(path);
  // Only the first read fault for the path applies. Each open gets its own copy and its own byte
  // count starting from zero.
  for (const ReadFault& fault : read_faults_) {
    if (fault.path == path) return std::make_unique<FaultInput>(std::move(file), fault);
  }
  return file;
}

std::unique_ptr<OutputFile> FaultFileSystem::CreateOutput(const Text& path) {
  ThrowIfFaulty(FsOperation::kCreateOutput, path);
  // The fault check comes before the inner create, so a faulted create never reaches the inner
  // file system.
  return std::make_unique<FaultOutput>(*this, path, inner_.CreateOutput(path));
}

}  // namespace korvalen
