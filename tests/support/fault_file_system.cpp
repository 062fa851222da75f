#include "support/fault_file_system.h"

#include <algorithm>

namespace korvalen {

class FaultFileSystem::FaultOutput : public OutputFile {
 public:
  FaultOutput(FaultFileSystem& owner, Text path, std::unique_ptr<OutputFile> inner)
      : owner_(owner), path_(std::move(path)), inner_(std::move(inner)) {}

  void Write(std::string_view bytes) override {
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

void FaultFileSystem::Fail(FsOperation operation, Text path, RuntimeError error) {
  faults_.push_back({operation, std::move(path), false, std::move(error)});
}

void FaultFileSystem::FailUnder(FsOperation operation, Text prefix, RuntimeError error) {
  faults_.push_back({operation, std::move(prefix), true, std::move(error)});
}

void FaultFileSystem::FailNthWrite(int nth, RuntimeError error) {
  fail_write_at_ = nth;
  write_error_ = std::move(error);
}

int FaultFileSystem::CountCalls(FsOperation operation) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                        [&](const Call& c) { return c.operation == operation; }));
}

const RuntimeError* FaultFileSystem::Check(FsOperation operation, const Text& path) {
  calls_.push_back({operation, path});
  for (const Fault& fault : faults_) {
    if (fault.operation != operation) continue;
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

bool FaultFileSystem::CanOpenForReading(const Text& path) {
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
  return inner_.OpenInput(path);
}

std::unique_ptr<OutputFile> FaultFileSystem::CreateOutput(const Text& path) {
  ThrowIfFaulty(FsOperation::kCreateOutput, path);
  return std::make_unique<FaultOutput>(*this, path, inner_.CreateOutput(path));
}

}  // namespace korvalen
