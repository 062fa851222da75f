#include "convert/output_stream.h"

#include <utility>

#include "platform/windows1252.h"

namespace korvalen {

void OutputTextStream::Create(FileSystem& fs, const Text& path) {
  path_ = path;
  try {
    file_ = fs.CreateOutput(path);
    buffer_.reserve(kBlockBytes + kBlockBytes / 4);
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
  AppendEncodedWindows1252(text, buffer_);
  if (buffer_.size() >= kBlockBytes) Flush();
}

void OutputTextStream::Flush() {
  if (write_error_) {
    buffer_.clear();
    return;
  }
  try {
    file_->Write(buffer_);
    buffer_.clear();
  } catch (const RuntimeError& error) {
    write_error_ = error;
    buffer_.clear();
    throw;
  }
}

void OutputTextStream::Write(TextView text) {
  if (!file_ || closed_) ThrowNotOpen();
  Append(text);
}

void OutputTextStream::WriteLine(TextView text) {
  if (!file_ || closed_) ThrowNotOpen();
  Append(text);
  Append(kCrLf);
}

void OutputTextStream::Close() {
  if (!file_ || closed_) ThrowNotOpen();
  closed_ = true;
  // Released at the end of Close: an uncommitted file takes its temporary file with it.
  const std::unique_ptr<OutputFile> file = std::move(file_);
  if (!write_error_ && !buffer_.empty()) file->Write(buffer_);
  buffer_.clear();
  if (write_error_) {
    Raise(write_error_->number,
          u"The output file was not saved because a write to it failed: " + path_);
  }
  file->Commit();
}

}  // namespace korvalen
