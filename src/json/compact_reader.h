// Reads the next value exactly as ReadJson does and writes its compact text (as FormatJsonValue
// would) straight into a reusable buffer, without building a value tree. It reads 16-bit text or
// Windows-1252 bytes (`char`), giving the same compact text and positions for both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "json/lexis.h"

namespace korvalen::json {

// The first problem ReadJson would have written into its account of problems, and the 1-based
// position at which the reader met it; the value was repaired the way ReadJson repairs it.
struct ReadProblem {
  std::u16string what;
  std::int64_t position = 0;
};

enum class CompactRead {
  kNothing,   // no document left: ReadJson would have returned nothing
  kValue,     // `out` holds the compact text of the value ReadJson would have returned
  kTooLarge,  // the value is too large for this path; the position is back where it was
};

template <class CharT>
class BasicCompactJsonReader {
 public:
  // A value whose text passes this many characters goes back to the tree path, which alone
  // reproduces the builders' size limit.
  static constexpr std::size_t kTextLimit = std::size_t{1} << 27;

  explicit BasicCompactJsonReader(std::size_t text_limit = kTextLimit) : text_limit_(text_limit) {}

  // Reads from the 1-based `position` and advances it like ReadJson; `out` is replaced.
  // Leaves ReadJson's account of problems untouched.
  CompactRead Read(std::basic_string_view<CharT> text, std::int64_t& position, std::u16string& out);

  // While a value is read, `on_position` runs with the position each time reading has passed
  // another kWatchStep characters, so a caller can stay live inside one long value.
  static constexpr std::int64_t kWatchStep = 65536;
  void WatchPosition(std::function<void(std::int64_t position)> on_position) {
    on_position_ = std::move(on_position);
  }

  // The first problem met by any read of this reader (not every kind the account names: an
  // unclosed container, a bad literal or number, a repeated key).
  const std::optional<ReadProblem>& first_problem() const { return first_problem_; }

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view key) const {
      return std::hash<std::u16string_view>{}(key);
    }
  };
  using KeySet = std::unordered_set<std::u16string, KeyHash, std::equal_to<>>;

  struct Frame {
    bool object = false;
    std::size_t mark;            // length of the output before this container's member began
    std::int64_t count = 0;      // members or elements written
    bool dropped = false;        // its key is already in the parent: its text will be taken back
    std::size_t keys_begin = 0;  // where its keys (and its children's) start in keys_
    std::size_t key_spans_begin = 0;  // this object's keys in key_spans_
    std::size_t key_start = 0;        // the key being read, in keys_
    std::size_t key_length = 0;
    std::unique_ptr<KeySet> key_index;  // once past a few keys
  };

  void SkipBlanks() { lexis::SkipBlanks(text_, pos_); }
  void Watch() {
    if (pos_ < next_watch_) return;
    on_position_(pos_);
    next_watch_ = pos_ + kWatchStep;
  }
  void NoteProblem(std::u16string what, std::int64_t position) {
    if (!first_problem_) first_problem_ = ReadProblem{std::move(what), position};
  }
  // Drops the output back to `mark`: a member that failed or whose key was already present.
  void TakeBack(std::size_t mark);
  void Open(bool array, std::size_t mark, bool dropped);
  bool ContinueObject();
  bool ContinueArray();
  bool Receive(Frame& parent, const Frame& child);
  bool HasKey(const Frame& frame, std::u16string_view key) const;
  void AddKey(Frame& frame);
  std::u16string_view CurrentKey(const Frame& frame) const {
    return std::u16string_view(keys_).substr(frame.key_start, frame.key_length);
  }
  void BeginMember(const Frame& frame);
  // Each writes the scalar's text and returns false when reading it failed.
  bool WriteScalar(int c);
  void WriteString();
  bool WriteNumber();
  void WriteBoolean();
  void WriteNull();
  void ReadKey();

  int Char() const {
    return pos_ >= 1 && pos_ <= length_ ? lexis::Code(text_[static_cast<std::size_t>(pos_ - 1)])
                                        : -1;
  }
  bool Within() const { return pos_ >= 1 && pos_ <= length_; }

  std::size_t text_limit_;
  std::basic_string_view<CharT> text_;
  std::int64_t length_ = 0;
  std::int64_t pos_ = 0;
  std::u16string* out_ = nullptr;
  bool pending_ = false;    // a failure ends every enclosing container
  bool too_large_ = false;  // text past the limit was written, even if later taken back
  // The innermost open container; a deque keeps it in place as the stack grows.
  Frame& Top() { return *top_; }

  std::deque<Frame> stack_;  // grows without moving: a deep document fills it once
  Frame* top_ = nullptr;
  std::u16string keys_;
  std::vector<std::pair<std::size_t, std::size_t>> key_spans_;
  std::optional<ReadProblem> first_problem_;
  std::function<void(std::int64_t)> on_position_;
  std::int64_t next_watch_ = 0;
};

extern template class BasicCompactJsonReader<char16_t>;
extern template class BasicCompactJsonReader<char>;
using CompactJsonReader = BasicCompactJsonReader<char16_t>;
using ByteCompactJsonReader = BasicCompactJsonReader<char>;

}  // namespace korvalen::json
