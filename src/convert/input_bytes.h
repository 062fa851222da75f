// An input file's bytes as the strict reader wants them: UTF-8 without a byte order mark.
// Other encodings are transcoded here, so the reader and the writers know UTF-8 only.
#pragma once

#include <cstddef>
#include <string>

#include "convert/standard_xml.h"
#include "json/byte_source.h"
#include "platform/file_system.h"

namespace korvalen {

class InputBytes final : public json::ByteSource {
 public:
  InputBytes(InputFile& file, InputCode code) : file_(file), code_(code) {}
  std::size_t Read(char* buffer, std::size_t size) override;
  bool byte_order_mark() const { return byte_order_mark_; }

 private:
  // The first read: finds the byte order mark (and, for kUtf16MarkElseUtf8, the code).
  std::size_t Start(char* buffer, std::size_t size);
  std::size_t ReadUtf8(char* buffer, std::size_t size);
  std::size_t ReadWindows1252(char* buffer, std::size_t size);
  std::size_t ReadAnsi(char* buffer, std::size_t size);
  // Fills raw_ with up to `want` bytes, the held-back ones first; empties the carry.
  std::size_t Refill(std::size_t want);
  std::size_t ReadUtf16(char* buffer, std::size_t size);
  std::size_t HandOutCarry(char* buffer, std::size_t size);

  InputFile& file_;
  InputCode code_;
  bool started_ = false;
  bool byte_order_mark_ = false;
  std::string pending_;  // bytes read ahead while looking for the byte order mark
  std::string raw_;      // a block of Windows-1252 bytes
  std::string carry_;    // its UTF-8 form, handed out from carried_ on
  std::size_t carried_ = 0;
  char16_t high_surrogate_ = 0;  // UTF-16: the first half of a pair that crossed a block
};

}  // namespace korvalen
