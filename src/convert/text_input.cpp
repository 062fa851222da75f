#include "convert/text_input.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "json/utf8_units.h"
#include "platform/ansi_code_page.h"
#include "platform/memory_advice.h"
#include "platform/runtime_error.h"
#include "platform/utf8_scan.h"
#include "platform/utf8_sequence.h"
#include "platform/windows1252.h"

namespace korvalen {
namespace {

constexpr TextView kLocation = u"in Tindrel2021/08/31.Main.ReadFileToStringFSO ";
// The runtime's number for using a stream that was never opened.
constexpr int kObjectNotSet = 91;
constexpr int kOutOfMemory = 7;
constexpr int kInvalidFileFormat = 321;
constexpr int kLabelDecode = 116;
constexpr std::size_t kBlockBytes = std::size_t{256} * 1024;

// A text stream over an input file: end-of-stream needs one block of look-ahead. `Blocks`
// gives the room for the next block as (where, how many bytes); every byte read is handed on
// in order, so a store can take the blocks straight where their bytes are to stay.
template <class Blocks>
class TextStream {
 public:
  TextStream(std::unique_ptr<InputFile> file, Blocks blocks)
      : file_(std::move(file)), blocks_(std::move(blocks)) {}

  bool AtEndOfStream() {
    if (position_ < size_) return false;
    if (ended_) return true;
    Refill();
    return position_ == size_;
  }

  // Hands up to `count` characters' bytes to `append`, block by block.
  template <class Append>
  void Read(std::size_t count, Append&& append) {
    while (count > 0 && !AtEndOfStream()) {
      const std::size_t take = std::min(count, size_ - position_);
      append(std::string_view(block_ + position_, take));
      position_ += take;
      count -= take;
    }
  }

 private:
  void Refill() {
    position_ = 0;
    size_ = 0;
    try {
      const auto [where, room] = blocks_();
      block_ = where;
      size_ = file_->Read(block_, room);
    } catch (...) {
      // A failing device would fail again at every test: the stream ends here.
      ended_ = true;
      throw;
    }
    if (size_ == 0) ended_ = true;
  }

  std::unique_ptr<InputFile> file_;
  Blocks blocks_;
  char* block_ = nullptr;
  std::size_t size_ = 0;
  std::size_t position_ = 0;
  bool ended_ = false;
};

// The line and column of 16-bit text seen through `units_of(head)`, the units of a prefix.
template <class CharT>
TextPlace PlaceIn(std::basic_string_view<CharT> head, std::size_t before) {
  TextPlace place;
  place.line = 1 + std::count(head.begin(), head.end(), CharT('\n'));
  const std::size_t last_break = head.rfind(CharT('\n'));
  place.column =
      static_cast<std::int64_t>(last_break == head.npos ? before + 1 : before - last_break);
  return place;
}

Text HexByte(unsigned char byte) {
  constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  return Text(u"0x") + kDigits[byte >> 4] + kDigits[byte & 0xF];
}

[[noreturn]] void RaiseNotOpen(const Text& path) {
  Raise(kObjectNotSet,
        u"Object variable or With block variable not set: " + path + u" is not open");
}

// What GetFile demands: an existing regular file that this user can open.
void LookUp(FileSystem& fs, const Text& path) {
  const int attributes = fs.Attributes(path);
  if ((attributes & kAttrDirectory) != 0) {
    Raise(kFileNotFound, StandardDescription(kFileNotFound) + u": " + path + u" is a folder");
  }
  if ((attributes & kAttrSystem) != 0) {
    Raise(kFileNotFound,
          StandardDescription(kFileNotFound) + u": " + path + u" is not a regular file");
  }
  if (!fs.CanOpenForReading(path)) {
    Raise(kPermissionDenied, StandardDescription(kPermissionDenied) + u": " + path);
  }
}

// The reading procedure itself; `open` makes the text stream over an opened file,
// `new_chunk` starts a chunk and `append` takes its bytes.
template <class Stream, class Open, class NewChunk, class Append>
void ReadChunks(FileSystem& fs, ErrorReporter& reporter, const Text& path, Open&& open,
                NewChunk&& new_chunk, Append&& append) {
  ErrorTrap trap(reporter, Text(kLocation));
  std::unique_ptr<Stream> stream;
  FileSystem* file_system = nullptr;
  trap.Step(100, [&] { file_system = &fs; });
  trap.Step(102, [&] { LookUp(*file_system, path); });
  trap.Step(104, [&] { stream = open(file_system->OpenInput(path)); });
  const bool empty = trap.Test(106, [&] {
    if (!stream) RaiseNotOpen(path);
    return stream->AtEndOfStream();
  });
  if (empty) {
    trap.Step(108, [&] { new_chunk(); });
  } else {
    while (!trap.Test(110, [&] { return stream->AtEndOfStream(); })) {
      trap.Step(112, [&] {
        new_chunk();
        stream->Read(kChunkCharacters, append);
      });
    }
  }
  trap.Step(114, [&] {
    if (!stream) RaiseNotOpen(path);
    stream.reset();
  });
}

}  // namespace

std::vector<Text> ReadFileToStringFSO(FileSystem& fs, ErrorReporter& reporter, const Text& path,
                                      EncodingChoice choice) {
  const InputText input = ReadFileToTextFSO(fs, reporter, path, choice);
  std::vector<Text> chunks;
  const auto cut = [&](auto text) {
    for (std::size_t i = 0; i < input.chunk_count(); ++i) {
      const auto part = text.substr(std::min(i * kChunkCharacters, text.size()), kChunkCharacters);
      Text& chunk = chunks.emplace_back();
      if constexpr (std::is_same_v<decltype(part), const std::string_view>) {
        AppendWindows1252(part, chunk);
      } else {
        chunk.assign(part);
      }
    }
  };
  input.WithText([&](auto text) {
    if constexpr (std::is_same_v<decltype(text), std::u8string_view>) {
      const std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size());
      const Text decoded = DecodedUtf8(bytes);
      cut(std::u16string_view(decoded));
    } else {
      cut(text);
    }
  });
  return chunks;
}

namespace {

// The buffer of the last input read on this thread, kept for the next one: fresh pages are
// zeroed by the system, which costs as much as reading a file that is in the cache.
struct SpareBuffer {
  char* block = nullptr;
  std::size_t capacity = 0;
  SpareBuffer() = default;
  SpareBuffer(const SpareBuffer&) = delete;
  SpareBuffer& operator=(const SpareBuffer&) = delete;
  ~SpareBuffer() { std::free(block); }
};
thread_local SpareBuffer spare_buffer;

}  // namespace

void FreeInputBuffer::operator()(char* p) const {
  SpareBuffer& spare = spare_buffer;
  if (capacity < spare.capacity) {
    std::free(p);
    return;
  }
  std::free(spare.block);
  spare.block = p;
  spare.capacity = capacity;
}

void ReleaseInputBuffer() {
  SpareBuffer& spare = spare_buffer;
  std::free(spare.block);
  spare.block = nullptr;
  spare.capacity = 0;
}

bool InputText::Grow(std::size_t capacity) {
  SpareBuffer& spare = spare_buffer;
  if (!buffer_ && spare.block != nullptr) {
    if (spare.capacity >= capacity) {
      buffer_.reset(std::exchange(spare.block, nullptr));
      capacity_ = std::exchange(spare.capacity, 0);
      buffer_.get_deleter().capacity = capacity_;
      return true;
    }
    // Too small: gone before the larger block is taken, so the two are never held at once.
    ReleaseInputBuffer();
  }
  // Large blocks come from mmap, where realloc moves pages instead of copying them.
  void* grown = std::realloc(buffer_.get(), capacity);
  if (grown == nullptr) return false;
  (void)buffer_.release();
  buffer_.reset(static_cast<char*>(grown));
  capacity_ = capacity;
  buffer_.get_deleter().capacity = capacity;
  AdviseLargePages(grown, capacity);
  return true;
}

void InputText::Reserve(std::size_t bytes) {
  // The bytes are read behind as much room again: UTF-8 is then decoded to the front without
  // moving them first, and Windows-1252 text never touches (so never pays for) that room.
  // The bytes go to the block's end, where a kept block's earlier file has its pages already.
  if (bytes <= std::numeric_limits<std::size_t>::max() / 2 && Grow(2 * bytes)) {
    front_ = capacity_ - bytes;
    return;
  }
  (void)Grow(bytes);
}

std::pair<char*, std::size_t> InputText::Room(std::size_t most) {
  if (capacity_ == front_ + size_ && !Grow(std::max(capacity_ * 2, most))) throw std::bad_alloc();
  return {data() + size_, std::min(capacity_ - front_ - size_, most)};
}

void InputText::Append(std::string_view bytes) {
  // The stream reads into Room, so its bytes are already in place.
  assert(bytes.data() == data() + size_ && bytes.size() <= capacity_ - front_ - size_);
  size_ += bytes.size();
}

void InputText::Refuse(int number, Text description) {
  refused_ = true;
  refusal_ = description;
  Raise(number, std::move(description));
}

void InputText::Decode(EncodingChoice choice, const Text& path) {
  const std::string_view bytes(data(), size_);
  const DetectedEncoding detected = DetectEncoding(bytes, choice);
  encoding_ = detected.encoding;
  const std::string_view body = bytes.substr(detected.bom_bytes);
  if (encoding_ != TextEncoding::kWindows1252 && body.empty()) {
    static constexpr char16_t kNoText[1] = {};
    units_ = kNoText;
    unit_count_ = 0;
    chunk_count_ = 1;
    return;
  }
  const auto chunks_of = [](std::size_t count) {
    return std::max<std::size_t>(1, (count + kChunkCharacters - 1) / kChunkCharacters);
  };
  switch (encoding_) {
    case TextEncoding::kWindows1252:
      if (choice == EncodingChoice::kAuto && !AnsiIsWindows1252()) {
        DecodeAnsi(body, path);
        break;
      }
      offset_ = detected.bom_bytes;
      if (offset_ > 0) chunk_count_ = chunks_of(body.size());
      return;
    case TextEncoding::kUtf8: {
      // Found without a byte order mark, the bytes were checked (and their text measured) already.
      std::optional<std::size_t> valid_units = detected.utf8_units;
      if (!valid_units) {
        if (const Utf8Scan scan = ScanUtf8(body); scan.valid) valid_units = scan.units;
      }
      if (choice == EncodingChoice::kUtf8 && !valid_units) {
        if (const std::optional<Utf8Fault> fault = FindInvalidUtf8(body)) {
          Refuse(kInvalidFileFormat, u"Invalid file format: " + path + u" is not UTF-8 (line " +
                                         NumberText(static_cast<std::int64_t>(fault->line)) +
                                         u", column " +
                                         NumberText(static_cast<std::int64_t>(fault->column)) +
                                         u": byte " + HexByte(fault->byte) + u")");
        }
      }
      // Valid UTF-8 is read as it is: the run counts its 16-bit units where they matter.
      if (valid_units) {
        offset_ = detected.bom_bytes;
        utf8_ = true;
        unit_count_ = *valid_units;
        break;
      }
      if (!DecodeUtf8InPlace(detected.bom_bytes)) {
        Refuse(kOutOfMemory, u"Out of memory: " + path + u" (" +
                                 NumberText(static_cast<std::int64_t>(size_)) +
                                 u" bytes) needs twice its size to be read as UTF-8");
      }
      break;
    }
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be: {
      auto* const dest = reinterpret_cast<char16_t*>(buffer_.get());
      unit_count_ = DecodeUtf16Into(body, encoding_ == TextEncoding::kUtf16Be, dest);
      units_ = dest;
      break;
    }
  }
  chunk_count_ = chunks_of(unit_count_);
}

bool InputText::DecodeUtf8InPlace(std::size_t bom_bytes) {
  const std::size_t body_size = size_ - bom_bytes;
  // Decoded in place: text written from the buffer's start never reaches a byte not yet
  // read when the bytes stand at least their own length in (two bytes per character).
  const std::size_t units = Utf16LengthOfUtf8(std::string_view(data() + bom_bytes, body_size));
  auto* dest = reinterpret_cast<char16_t*>(buffer_.get());
  if (front_ >= body_size && 2 * units <= capacity_) {
    unit_count_ = DecodeUtf8Into(std::string_view(data() + bom_bytes, body_size), dest);
  } else {
    // Else the bytes move to the end of a buffer of size + units bytes first.
    if (units > std::numeric_limits<std::size_t>::max() - size_ ||
        (front_ + size_ + units > capacity_ && !Grow(front_ + size_ + units))) {
      return false;
    }
    char* const moved = buffer_.get() + capacity_ - body_size;
    std::memmove(moved, data() + bom_bytes, body_size);
    dest = reinterpret_cast<char16_t*>(buffer_.get());
    unit_count_ = DecodeUtf8Into(std::string_view(moved, body_size), dest);
  }
  units_ = dest;
  utf8_ = false;
  return true;
}

std::u16string_view InputText::DecodeUtf8() {
  if (utf8_ && !DecodeUtf8InPlace(offset_)) throw std::bad_alloc();
  return units_ != nullptr ? std::u16string_view(units_, unit_count_) : std::u16string_view();
}

void InputText::DecodeAnsi(std::string_view body, const Text& path) {
  // Another code page than 1252: the system decodes it, and the output is written as UTF-8,
  // which holds every character the input had.
  Text decoded;
  AppendAnsi(body, decoded);
  const std::size_t bytes = decoded.size() * sizeof(char16_t);
  if (bytes > capacity_ && !Grow(bytes)) {
    Refuse(kOutOfMemory, u"Out of memory: " + path + u" (" +
                             NumberText(static_cast<std::int64_t>(size_)) +
                             u" bytes) needs twice its size to be read");
  }
  auto* const dest = reinterpret_cast<char16_t*>(buffer_.get());
  std::copy(decoded.begin(), decoded.end(), dest);
  units_ = dest;
  unit_count_ = decoded.size();
  encoding_ = TextEncoding::kUtf8;
}

TextPlace PlaceOf(std::u16string_view text, std::size_t before) {
  before = std::min(before, text.size());
  return PlaceIn(text.substr(0, before), before);
}

TextPlace PlaceOf(std::string_view windows1252, std::size_t before) {
  before = std::min(before, windows1252.size());
  return PlaceIn(windows1252.substr(0, before), before);
}

TextPlace PlaceOf(std::u8string_view utf8, std::size_t before) {
  // The bytes up to the character that holds the unit `before` (or the end); line breaks are
  // ASCII, so only the column needs counting in units.
  std::size_t bytes = 0;
  std::size_t units = 0;
  std::size_t line_start_units = 0;  // units before the current line
  std::int64_t line = 1;
  while (bytes < utf8.size() && units < before) {
    // An ASCII run counts a unit a byte: its line breaks are counted at once.
    const std::string_view within(reinterpret_cast<const char*>(utf8.data()),
                                  std::min(utf8.size(), bytes + before - units));
    const std::size_t run = AsciiRunEnd(within, bytes);
    if (run > bytes) {
      const std::u8string_view piece = utf8.substr(bytes, run - bytes);
      if (const std::size_t last = piece.rfind(u8'\n'); last != std::u8string_view::npos) {
        line += std::count(piece.begin(), piece.end(), u8'\n');
        line_start_units = units + last + 1;
      }
      units += piece.size();
      bytes = run;
      continue;
    }
    const std::size_t length = json::Utf8SequenceLength(utf8[bytes]);
    units += length == 4 ? 2 : 1;
    bytes += length;
  }
  before = std::min(before, units);
  return {line, static_cast<std::int64_t>(before - line_start_units) + 1};
}

InputText ReadFileToTextFSO(FileSystem& fs, ErrorReporter& reporter, const Text& path,
                            EncodingChoice choice) {
  InputText text;
  const auto room = [&text] { return text.Room(kBlockBytes); };
  using Stream = TextStream<decltype(room)>;
  ReadChunks<Stream>(
      fs, reporter, path,
      [&](std::unique_ptr<InputFile> file) {
        // Room for the whole file and the look-ahead that finds its end saves every regrowth;
        // without it (or the memory for it) the buffer grows as the blocks come.
        if (const std::size_t size = file->SizeHint(); size > 0) text.Reserve(size + 1);
        return std::make_unique<Stream>(std::move(file), room);
      },
      [&] { ++text.chunk_count_; }, [&](std::string_view bytes) { text.Append(bytes); });
  ErrorTrap trap(reporter, Text(kLocation));
  trap.Step(kLabelDecode, [&] { text.Decode(choice, path); });
  return text;
}

}  // namespace korvalen
