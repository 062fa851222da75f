#include "convert/text_input.h"

#include <memory>
#include <string>

#include "platform/runtime_error.h"
#include "platform/windows1252.h"

namespace korvalen {
namespace {

constexpr TextView kLocation = u"in Tindrel2021/08/31.Main.ReadFileToStringFSO ";
// The runtime's number for using a stream that was never opened.
constexpr int kObjectNotSet = 91;
constexpr std::size_t kBlockBytes = 256 * 1024;

// A text stream over an input file: end-of-stream needs one block of look-ahead.
class TextStream {
 public:
  explicit TextStream(std::unique_ptr<InputFile> file)
      : file_(std::move(file)), buffer_(std::make_unique<char[]>(kBlockBytes)) {}

  bool AtEndOfStream() {
    if (position_ < size_) return false;
    if (ended_) return true;
    Refill();
    return position_ == size_;
  }

  // Appends up to `count` characters to `out`.
  void Read(std::size_t count, Text& out) {
    while (count > 0 && !AtEndOfStream()) {
      const std::size_t take = std::min(count, size_ - position_);
      AppendWindows1252(std::string_view(buffer_.get() + position_, take), out);
      position_ += take;
      count -= take;
    }
  }

 private:
  void Refill() {
    position_ = 0;
    size_ = 0;
    try {
      size_ = file_->Read(buffer_.get(), kBlockBytes);
    } catch (...) {
      // A failing device would fail again at every test: the stream ends here.
      ended_ = true;
      throw;
    }
    if (size_ == 0) ended_ = true;
  }

  std::unique_ptr<InputFile> file_;
  std::unique_ptr<char[]> buffer_;  // allocated once: no zero-filling per block
  std::size_t size_ = 0;
  std::size_t position_ = 0;
  bool ended_ = false;
};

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

}  // namespace

std::vector<Text> ReadFileToStringFSO(FileSystem& fs, ErrorReporter& reporter, const Text& path) {
  ErrorTrap trap(reporter, Text(kLocation));
  std::vector<Text> chunks;
  std::unique_ptr<TextStream> stream;
  FileSystem* file_system = nullptr;
  trap.Step(100, [&] { file_system = &fs; });
  trap.Step(102, [&] { LookUp(*file_system, path); });
  trap.Step(104, [&] { stream = std::make_unique<TextStream>(file_system->OpenInput(path)); });
  const bool empty = trap.Test(106, [&] {
    if (!stream) RaiseNotOpen(path);
    return stream->AtEndOfStream();
  });
  if (empty) {
    trap.Step(108, [&] { chunks.emplace_back(); });
  } else {
    while (!trap.Test(110, [&] { return stream->AtEndOfStream(); })) {
      trap.Step(112, [&] {
        Text& chunk = chunks.emplace_back();
        chunk.reserve(kChunkCharacters);
        stream->Read(kChunkCharacters, chunk);
      });
    }
  }
  trap.Step(114, [&] {
    if (!stream) RaiseNotOpen(path);
    stream.reset();
  });
  return chunks;
}

}  // namespace korvalen
