// Reading an input file as Windows-1252 text, cut into chunks for the conversion run.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/error_trap.h"
#include "platform/file_system.h"
#include "platform/text.h"

namespace korvalen {

inline constexpr std::size_t kChunkCharacters = 65536;

// The file's characters in chunks of kChunkCharacters, the last one holding the rest; always
// at least one chunk (an empty file gives one empty chunk). Reported failures go on with the
// next step, under "in Tindrel2021/08/31.Main.ReadFileToStringFSO " with these labels:
//   100 create the file-system object      108 the result is one empty chunk
//   102 look the file up                   110 the loop's end-of-stream test
//   104 open it as a text stream           112 append a chunk of the next characters
//   106 the empty-file end-of-stream test  114 close the stream
// A failed end-of-stream test counts as the end. A file that is missing or cannot be opened
// (a folder, a FIFO, a device, no access) gives four reports, 102, 104, 106 and 114, and one
// empty chunk; a read failure is reported (at 110 or 112) and ends the reading.
std::vector<Text> ReadFileToStringFSO(FileSystem& fs, ErrorReporter& reporter, const Text& path);

// The bytes of ReadFileToStringFSO's chunks laid end to end in one buffer, read with the same
// steps and reports: the conversion run reads the Windows-1252 bytes directly (one byte is one
// character, so chunk cuts and positions count alike) and needs the number of chunks only.
class InputText {
 public:
  std::string_view view() const { return std::string_view(buffer_.get(), size_); }
  std::size_t chunk_count() const { return chunk_count_; }

 private:
  friend InputText ReadFileToTextFSO(FileSystem&, ErrorReporter&, const Text&);
  // Reserves `capacity` bytes in all; false (and nothing changed) when memory is short.
  bool Grow(std::size_t capacity);
  // Where the next block is read to, and at most `most` bytes of room there (never none).
  std::pair<char*, std::size_t> Room(std::size_t most);
  // Takes the next bytes, which the stream has read to Room.
  void Append(std::string_view bytes);

  struct FreeBuffer {
    void operator()(char* p) const;
  };
  // Held through malloc so that growth can move the pages instead of copying the bytes.
  std::unique_ptr<char, FreeBuffer> buffer_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t chunk_count_ = 0;
};

InputText ReadFileToTextFSO(FileSystem& fs, ErrorReporter& reporter, const Text& path);

}  // namespace korvalen
