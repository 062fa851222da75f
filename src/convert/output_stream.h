// The output text stream of one XML file: Windows-1252 text, CR LF line ends, written to the
// file system in large blocks and committed over the target only when the whole file is written.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>

#include "convert/xml_emit.h"
#include "platform/file_system.h"
#include "platform/runtime_error.h"
#include "platform/text.h"

namespace korvalen {

class OutputTextStream final : public XmlTextStream {
 public:
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

  OutputTextStream() = default;

  // Creates the output file. On failure the error is thrown, and every later Write, WriteLine
  // and Close throws it again: the file never came into being.
  void Create(FileSystem& fs, const Text& path);

  // Once a block could not be written, the rest of the file is dropped and Close refuses to
  // commit, so the previous target stays intact.
  void Write(TextView text) override;
  void WriteLine(TextView text) override;
  std::span<char> DirectRoom() override;
  void CommitDirect(std::size_t count) override;

  // Writes what is buffered and renames the finished file over the target.
  void Close();

 private:
  void Append(TextView text);
  static char EncodeOne(char16_t c);
  void Flush();
  [[noreturn]] void ThrowNotOpen() const;

  std::unique_ptr<OutputFile> file_;
  Text path_;
  std::optional<RuntimeError> create_error_;
  std::optional<RuntimeError> write_error_;
  bool closed_ = false;
  // Encoded straight into a fixed block: no growth or zero-filling per short write.
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace korvalen
