// Where the standard XML writers put their bytes, with one buffer in front: the output file, a
// string (tests) and a counter (size checks) are sinks, so one writer serves them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/memory_advice.h"

namespace korvalen {

// memcpy for the short copies of tags and names: inline, without a library call, and reading
// and writing nothing outside the two ranges (the moves of a short copy overlap in the middle).
inline void CopyBytes(char* to, const char* from, std::size_t count) {
  if (count >= 8 && count <= 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count > 16) {
    std::memcpy(to, from, count);
  } else if (count >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else if (count > 0) {
    // The first, middle and last byte cover one to three.
    const char first = from[0];
    const char middle = from[count / 2];
    const char last = from[count - 1];
    to[0] = first;
    to[count / 2] = middle;
    to[count - 1] = last;
  }
}

// Copies `count` bytes sixteen at a time, for texts from a padded buffer (the strict reader's
// bodies): `from` may be read, and `to` written, up to 15 bytes past `count`.
inline constexpr std::size_t kCopyPadding = 16;
inline void CopyPadded(char* to, const char* from, std::size_t count) {
  if (count > 64) {
    std::memcpy(to, from, count);
    return;
  }
  for (std::size_t i = 0; i < count; i += 16) std::memcpy(to + i, from + i, 16);
}

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;  // may throw RuntimeError
};

class StringSink final : public ByteSink {
 public:
  void Write(std::string_view bytes) override { bytes_.append(bytes); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class CountingSink final : public ByteSink {
 public:
  void Write(std::string_view bytes) override { count_ += bytes.size(); }
  std::uint64_t count() const { return count_; }

 private:
  std::uint64_t count_ = 0;
};

// Collects small writes into large blocks. Writers ask for room, fill it and commit what they
// used, so a token costs no call and no check per byte.
class BufferedWriter {
 public:
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
  // Room never asks for more than this at once; longer texts go through Append.
  static constexpr std::size_t kMostRoom = kBlockBytes / 4;

  explicit BufferedWriter(ByteSink& sink, std::size_t block = kBlockBytes);

  // At least `count` (at most kMostRoom) free bytes at the returned position.
  char* Room(std::size_t count) {
    if (static_cast<std::size_t>(limit_ - next_) < count) Flush();
    return next_;
  }
  void Commit(char* end) { next_ = end; }

  void Append(std::string_view bytes) {
    if (static_cast<std::size_t>(limit_ - next_) >= bytes.size()) {
      CopyBytes(next_, bytes.data(), bytes.size());
      next_ += bytes.size();
      return;
    }
    AppendLong(bytes);
  }
  void Put(char c) {
    char* at = Room(1);
    *at = c;
    next_ = at + 1;
  }

  // Hands everything buffered to the sink.
  void Flush();

 private:
  void AppendLong(std::string_view bytes);

  ByteSink& sink_;
  LargePageBlock block_;
  char* next_;
  char* limit_;
};

}  // namespace korvalen
