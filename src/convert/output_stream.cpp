#include "convert/output_stream.h"

#include <algorithm>
#include <cassert>
#include <string_view>
#include <utility>

#include "platform/windows1252.h"

namespace korvalen {

void OutputTextStream::Create(FileSystem& fs, const Text& path) {
  path_ = path;
  try {
    file_ = fs.CreateOutput(path);
    buffer_.reset(new char[kBlockBytes]);  // left uninitialised: only used_ bytes are read
  } catch (const RuntimeError& error) {
    create_error_ = error;
    throw;
  }
}

void OutputTextStream::ThrowNotOpen() const {
  if (create_error_) throw *create_error_;
  Raise(kFileNotFound, u"The output file is not open: " + path_);
}

void OutputTextStream::Append(TextView text) {
  while (!text.empty()) {
    const std::size_t count = std::min(text.size(), kBlockBytes - used_);
    char* dest = buffer_.get() + used_;
    for (std::size_t i = 0; i < count; ++i) {
      const char16_t c = text[i];
      dest[i] = c < 0x80 ? static_cast<char>(c) : EncodeOne(c);
    }
    used_ += count;
    text.remove_prefix(count);
    if (used_ == kBlockBytes) Flush();
  }
}

char OutputTextStream::EncodeOne(char16_t c) {
  const int code = Windows1252Code(c);
  return static_cast<char>(code < 0 ? '?' : code);
}

void OutputTextStream::Flush() {
  const std::string_view block(buffer_.get(), used_);
  used_ = 0;
  if (write_error_) throw OutputStopped{};
  WriteBlock(*file_, block);
}

void OutputTextStream::WriteBlock(OutputFile& file, std::string_view block) {
  try {
    written_ += block.size();
    if (written_ > size_limit_) {
      passed_size_limit_ = true;
      throw limit_error_;
    }
    file.Write(block);
  } catch (const RuntimeError& error) {
    write_error_ = error;
    throw;
  }
}

void OutputTextStream::Write(TextView text) {
  if (!file_ || closed_) ThrowNotOpen();
  if (write_error_) throw OutputStopped{};
  Append(text);
}

void OutputTextStream::WriteLine(TextView text) {
  if (!file_ || closed_) ThrowNotOpen();
  if (write_error_) throw OutputStopped{};
  Append(text);
  Append(kCrLf);
}

std::span<char> OutputTextStream::DirectRoom() {
  if (!file_ || closed_ || write_error_) return {};
  // One byte short of the block: a direct write never ends in the flush a full block needs.
  return {buffer_.get() + used_, kBlockBytes - used_ - 1};
}

void OutputTextStream::CommitDirect(std::size_t count) {
  assert(count < kBlockBytes - used_);
  used_ += count;
}

void OutputTextStream::Close() {
  if (!file_ || closed_) ThrowNotOpen();
  closed_ = true;
  // Released at the end of Close: an uncommitted file takes its temporary file with it.
  const std::unique_ptr<OutputFile> file = std::move(file_);
  const std::string_view rest(buffer_.get(), used_);
  used_ = 0;
  if (!write_error_ && !rest.empty()) WriteBlock(*file, rest);
  if (write_error_) {
    Raise(write_error_->number,
          u"The output file was not saved because a write to it failed: " + path_);
  }
  file->Commit();
}

}  // namespace korvalen
