#include "convert/input_watch.h"

#include <utility>

namespace korvalen {
namespace {

class WatchedInput final : public InputFile {
 public:
  WatchedInput(std::unique_ptr<InputFile> inner, InputWatch& watch)
      : inner_(std::move(inner)), watch_(watch), stamp_at_open_(inner_->StampAtOpen()) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    std::size_t got = 0;
    try {
      got = inner_->Read(buffer, size);
    } catch (const RuntimeError& error) {
      if (!watch_.first_failure) watch_.first_failure = error;
      watch_.read_failed = true;
      throw;
    }
    watch_.bytes_read += got;
    // At the end the file must still be what it was when opened (an editor saving into it, a
    // download still arriving): else the text read is part old, part new.
    if (got == 0 && stamp_at_open_) {
      const std::optional<FileStamp> now = inner_->Stamp();
      if (now && *now != *stamp_at_open_) watch_.changed = true;
    }
    return got;
  }
  std::size_t SizeHint() const override { return inner_->SizeHint(); }
  std::optional<FileStamp> Stamp() const override { return inner_->Stamp(); }

 private:
  std::unique_ptr<InputFile> inner_;
  InputWatch& watch_;
  std::optional<FileStamp> stamp_at_open_;
};

}  // namespace

int WatchingFileSystem::Attributes(const Text& path) {
  // A regular file known from the run's start is opened now: its attributes are those known,
  // and the open tests that follow are answered by the opened file. Anything else, or a file
  // that cannot be opened now, is asked of the file system as it is.
  if (path == input_path_ && input_status_ && (input_status_->attributes & kAttrArchive) != 0) {
    try {
      opened_ = inner_.OpenInputAfterStatus(path, *input_status_);
      opened_known_ = true;
      return input_status_->attributes;
    } catch (const RuntimeError&) {
      input_status_.reset();
    }
  }
  try {
    return inner_.Attributes(path);
  } catch (const RuntimeError& error) {
    if (!watch_.first_failure) watch_.first_failure = error;
    throw;
  }
}

bool WatchingFileSystem::CanOpenForReading(const Text& path) {
  if (opened_ && path == input_path_) return true;
  return inner_.CanOpenForReading(path);
}

std::unique_ptr<InputFile> WatchingFileSystem::OpenInput(const Text& path) {
  if (opened_ && path == input_path_) return Watched(std::move(opened_));
  std::unique_ptr<InputFile> file;
  try {
    file = inner_.OpenInput(path);
  } catch (const RuntimeError& error) {
    if (!watch_.first_failure) watch_.first_failure = error;
    throw;
  }
  return Watched(std::move(file));
}

std::unique_ptr<InputFile> WatchingFileSystem::Watched(std::unique_ptr<InputFile> file) {
  watch_.opened = true;
  const std::optional<FileStamp> stamp = file->StampAtOpen();
  watch_.size_at_open =
      stamp && stamp->size > 0 ? static_cast<std::uint64_t>(stamp->size) : file->SizeHint();
  return std::make_unique<WatchedInput>(std::move(file), watch_);
}

}  // namespace korvalen
