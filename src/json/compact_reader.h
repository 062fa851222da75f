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

#include "json/lenient_grammar.h"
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
class BasicCompactJsonReader : private LenientGrammar<CharT, BasicCompactJsonReader<CharT>> {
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
  using Grammar = LenientGrammar<CharT, BasicCompactJsonReader<CharT>>;
  friend Grammar;
  using Grammar::Char;
  using Grammar::length_;
  using Grammar::pending_;
  using Grammar::pos_;
  using Grammar::SkipBlanks;
  using Grammar::text_;
  using Grammar::Within;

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
  bool Receive(Frame& parent, const Frame& child);
  // The steps of the grammar's walk.
  bool ContinueTop() { return Top().object ? this->ContinueObject() : this->ContinueArray(); }
  bool CloseFinished();
  void MissingBrace() { NoteProblem(u"Missing '}'", pos_); }
  void MissingBracket() { NoteProblem(u"Missing ']'", pos_); }
  void ReadMemberKey() { ReadKey(); }
  void OpenMember(bool array);
  void OpenElement(bool array);
  bool MemberScalar(int first);
  bool ElementScalar(int c);
  void ElementFailed() { pending_ = true; }
  bool HasKey(const Frame& frame, std::u16string_view key) const;
  void AddKey(Frame& frame);
  std::u16string_view CurrentKey(const Frame& frame) const {
    return std::u16string_view(keys_).substr(frame.key_start, frame.key_length);
  }
  // Writes the separator and the key of the member being read; returns where it began.
  std::size_t BeginMember(const Frame& frame);
  // Each writes the scalar's text and returns false when reading it failed.
  bool WriteScalar(int c);
  void WriteString();
  bool WriteNumber();
  void WriteBoolean();
  void WriteNull();
  void ReadKey();

  std::size_t text_limit_;
  std::u16string* out_ = nullptr;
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
