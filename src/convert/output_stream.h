// The output text stream of one XML file: text in the encoding its input was read in (UTF-8 for
// UTF-8 and UTF-16 input, else Windows-1252), CR LF line ends, written to the file system in
// large blocks and committed over the target only when the whole file is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "convert/write_behind.h"
#include "convert/xml_emit.h"
#include "platform/encoding.h"
#include "platform/file_system.h"
#include "platform/runtime_error.h"
#include "platform/text.h"

namespace korvalen {

// Thrown by every write after the first failed one. No error trap catches it, so a file whose
// output cannot be written stops at its first failure instead of reporting each later write.
struct OutputStopped {};

class OutputTextStream final : public XmlTextStream {
 public:
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

  // An unpaired surrogate (a "\\u" escape can make one) is written as "?" in Windows-1252 and as
  // U+FFFD in UTF-8.
  explicit OutputTextStream(TextEncoding input_encoding = TextEncoding::kWindows1252)
      : utf8_(input_encoding != TextEncoding::kWindows1252) {}

  // Creates the output file. On failure the error is thrown, and every later Write, WriteLine
  // and Close throws it again: the file never came into being.
  void Create(FileSystem& fs, const Text& path);

  // A file that grows past `bytes` fails like a failed write, with `error`.
  void SetSizeLimit(std::uint64_t bytes, RuntimeError error) {
    size_limit_ = bytes;
    limit_error_ = std::move(error);
  }

  // Once a block could not be written the file is abandoned: that write throws the failure and
  // every later one OutputStopped; Close refuses to commit, so the previous target stays intact.
  void Write(TextView text) override;
  void WriteLine(TextView text) override;
  // UTF-8 goes into the block as it stands when the file is written in UTF-8.
  void WriteUtf8(std::string_view utf8, bool ascii) override;
  void WriteLineUtf8(std::string_view utf8, bool ascii) override;
  std::span<char> DirectRoom() override;
  void CommitDirect(std::size_t count) override;

  // Writes what is buffered and renames the finished file over the target.
  void Close();

  bool open() const { return file_ != nullptr && !closed_; }
  // The failure of creating or writing the file, if there was one.
  const std::optional<RuntimeError>& write_error() const { return write_error_; }
  bool passed_size_limit() const { return passed_size_limit_; }

 private:
  void Append(TextView text);
  void AppendUtf8(TextView text);
  void AppendBytes(std::string_view bytes);
  // Writes a high surrogate held back by the last write, which no low one followed.
  void SettleSurrogate();
  static char EncodeOne(char16_t c);
  void Flush();
  void WriteBlock(WriteBehindSink& writer, std::string_view block);
  [[noreturn]] void ThrowNotOpen() const;

  bool utf8_;
  char16_t held_surrogate_ = 0;  // a pair's first half, when a write ended with it
  std::unique_ptr<OutputFile> file_;
  // Writes file_'s blocks; declared after it, so it is done with the file before the file goes.
  std::unique_ptr<WriteBehindSink> writer_;
  Text path_;
  std::optional<RuntimeError> create_error_;
  std::optional<RuntimeError> write_error_;
  bool closed_ = false;
  std::uint64_t written_ = 0;
  std::uint64_t size_limit_ = std::numeric_limits<std::uint64_t>::max();
  RuntimeError limit_error_{0, {}};
  bool passed_size_limit_ = false;
  // Encoded straight into a fixed block: no growth or zero-filling per short write.
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::string encoded_;  // characters above ASCII, encoded before they join the block
};

}  // namespace korvalen
