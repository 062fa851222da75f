// Reading an input file as text, cut into chunks for the conversion run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/encoding.h"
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
// empty chunk; a read failure is reported (at 110 or 112) and ends the reading. The characters
// are those of the file's encoding (encoding.h); a chunk cut may fall inside a surrogate pair.
std::vector<Text> ReadFileToStringFSO(FileSystem& fs, ErrorReporter& reporter, const Text& path,
                                      EncodingChoice choice = EncodingChoice::kAuto);

// What ReadFileToStringFSO's chunks hold, read with the same steps and reports, in one buffer:
// Windows-1252 text stays bytes, which the conversion run reads directly (one byte is one
// character, so chunk cuts and positions count alike); valid UTF-8 stays bytes too, which the
// run reads as the 16-bit text they decode to; UTF-16 text and UTF-8 with invalid bytes (after
// a byte order mark) are decoded in place. The conversion needs the number of chunks only,
// counted in 16-bit units. After reading, one more step:
//   116 decode the text (fails when UTF-8 was asked for and the bytes are not UTF-8)
// A text that fails there is refused: nothing is to be written for it.
// Hands an input's block, of `capacity` bytes, to this thread's next file, or frees it.
struct FreeInputBuffer {
  std::size_t capacity = 0;
  void operator()(char* p) const;
};

class InputText {
 public:
  // The text: Windows-1252 bytes, valid UTF-8 bytes, or 16-bit text once decoded. `visit` is
  // called with a std::string_view, std::u8string_view or std::u16string_view, and its result
  // returned.
  template <class Visit>
  decltype(auto) WithText(Visit&& visit) const {
    if (units_ != nullptr) return visit(std::u16string_view(units_, unit_count_));
    if (utf8_) return visit(utf8());
    return visit(view());
  }
  // The Windows-1252 bytes; empty for any other text.
  std::string_view view() const { return units_ != nullptr || utf8_ ? std::string_view() : Body(); }
  // The valid UTF-8 bytes without their byte order mark; empty for any other text.
  std::u8string_view utf8() const {
    if (!utf8_) return {};
    const std::string_view body = Body();
    return {reinterpret_cast<const char8_t*>(body.data()), body.size()};
  }
  // For a reader that needs 16-bit text after all: valid UTF-8 is decoded in place, as other
  // UTF-8 is, and every view of its bytes is gone. Returns the 16-bit text (empty for
  // Windows-1252); throws std::bad_alloc when the memory for it is short.
  std::u16string_view DecodeUtf8();
  std::size_t chunk_count() const { return chunk_count_; }
  TextEncoding encoding() const { return encoding_; }
  bool refused() const { return refused_; }
  // Why the text was refused, as its report says.
  const Text& refusal() const { return refusal_; }

 private:
  friend InputText ReadFileToTextFSO(FileSystem&, ErrorReporter&, const Text&, EncodingChoice);
  // Reserves `capacity` bytes in all; false (and nothing changed) when memory is short.
  bool Grow(std::size_t capacity);
  // Room for a file of `bytes` bytes, known before it is read.
  void Reserve(std::size_t bytes);
  // Where the file's bytes start: front_ bytes into the buffer.
  char* data() const { return buffer_.get() + front_; }
  std::string_view Body() const { return std::string_view(data(), size_).substr(offset_); }
  // Where the next block is read to, and at most `most` bytes of room there (never none).
  std::pair<char*, std::size_t> Room(std::size_t most);
  // Takes the next bytes, which the stream has read to Room.
  void Append(std::string_view bytes);
  // Turns the bytes into text as `choice` says; throws RuntimeError when it cannot.
  void Decode(EncodingChoice choice, const Text& path);
  void DecodeAnsi(std::string_view body, const Text& path);
  // The bytes after a byte order mark of `bom_bytes` as 16-bit text; false when memory is short.
  bool DecodeUtf8InPlace(std::size_t bom_bytes);

  // Held through malloc so that growth can move the pages instead of copying the bytes.
  std::unique_ptr<char, FreeInputBuffer> buffer_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t front_ = 0;
  std::size_t chunk_count_ = 0;
  std::size_t offset_ = 0;           // a byte order mark before Windows-1252 or UTF-8 bytes
  bool utf8_ = false;                // the bytes are valid UTF-8, read as they are
  const char16_t* units_ = nullptr;  // the decoded text, at the start of buffer_
  std::size_t unit_count_ = 0;
  TextEncoding encoding_ = TextEncoding::kWindows1252;
  [[noreturn]] void Refuse(int number, Text description);

  bool refused_ = false;
  Text refusal_;
};

// Reads the input as ReadFileToStringFSO does, in the encoding `choice` selects (encoding.h).
// The files read on one thread take turns with one buffer, so a batch pays for fresh memory
// once; ReleaseInputBuffer gives it back, as a run does when it ends.
InputText ReadFileToTextFSO(FileSystem& fs, ErrorReporter& reporter, const Text& path,
                            EncodingChoice choice = EncodingChoice::kAuto);

void ReleaseInputBuffer();

// Where a place of a text stands for a person: the 1-based line (ended by LF) and column (in
// 16-bit units) of the character `before` 16-bit units from the start, at most the text's end.
struct TextPlace {
  std::int64_t line = 1;
  std::int64_t column = 1;
};
TextPlace PlaceOf(std::u16string_view text, std::size_t before);
TextPlace PlaceOf(std::string_view windows1252, std::size_t before);
TextPlace PlaceOf(std::u8string_view utf8, std::size_t before);

}  // namespace korvalen
