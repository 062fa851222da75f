// Reads the next value exactly as ReadJson does and writes its compact text (as FormatJsonValue
// would) straight into a reusable buffer, without building a value tree. It reads 16-bit text,
// Windows-1252 bytes (`char`) or valid UTF-8 (`char8_t`), giving the same compact text for each:
// from UTF-8 as UTF-8 bytes (its keys as they stand, its strings escaped to ASCII), else as
// 16-bit text. Positions count the text's code units; over UTF-8, the watch's positions are
// 16-bit ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "json/lenient_grammar.h"
#include "json/lexis.h"
#include "json/utf8_units.h"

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
  // UTF-8 only: reading would stop between the halves of a character beyond U+FFFF; the value
  // must be read from 16-bit text. The position and the problems are as they were.
  kSplitCharacter,
};

template <class CharT>
class BasicCompactJsonReader : private LenientGrammar<CharT, BasicCompactJsonReader<CharT>> {
  static constexpr bool kUtf8 = std::is_same_v<CharT, char8_t>;

 public:
  // UTF-8 bytes for UTF-8 text, else 16-bit text.
  using CompactText = std::conditional_t<kUtf8, std::string, std::u16string>;
  using CompactUnit = typename CompactText::value_type;

  // A value whose text passes this many characters goes back to the tree path, which alone
  // reproduces the builders' size limit.
  static constexpr std::size_t kTextLimit = std::size_t{1} << 27;

  explicit BasicCompactJsonReader(std::size_t text_limit = kTextLimit) : text_limit_(text_limit) {}

  // Reads from the 1-based `position` and advances it like ReadJson; `out` is replaced.
  // Leaves ReadJson's account of problems untouched. The text limit counts 16-bit units.
  CompactRead Read(std::basic_string_view<CharT> text, std::int64_t& position, CompactText& out);

  // While a value is read, `on_position` runs with the position each time reading has passed
  // another kWatchStep characters, so a caller can stay live inside one long value. Over UTF-8
  // both count 16-bit units, as if the text had been decoded.
  static constexpr std::int64_t kWatchStep = 65536;
  void WatchPosition(std::function<void(std::int64_t position)> on_position) {
    on_position_ = std::move(on_position);
  }
  // UTF-8 only: the watch converts its positions with `positions` (over the text being read),
  // which the caller may share; without it the reader keeps its own.
  void MeasureUnitsWith(Utf8Positions* positions) { positions_ = positions; }

  // Where the last read stopped: after kTooLarge the value's end, after kSplitCharacter the
  // place of the split. A caller that reads the value again elsewhere sizes its text by it.
  std::int64_t stopped_at() const { return pos_; }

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

  using KeyView = std::basic_string_view<CompactUnit>;
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(KeyView key) const { return std::hash<KeyView>{}(key); }
  };
  using KeySet = std::unordered_set<CompactText, KeyHash, std::equal_to<>>;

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
    if constexpr (kUtf8) {
      WatchUtf8();
    } else {
      on_position_(pos_);
      next_watch_ = pos_ + kWatchStep;
    }
  }
  // Over UTF-8, next_watch_ is the nearest byte position at which watch_units_ can be reached.
  void WatchUtf8();
  // The 16-bit position the watch waits for.
  std::int64_t WatchUnits();
  // True when the four-byte character at byte position `at` has its first half just before the
  // watched position: 16-bit text would report the watch between its halves.
  bool SplitsAtWatch(std::int64_t at);
  Utf8Positions& Positions();
  // Fewer than two 16-bit units are left: ReadJson would find no document.
  bool AtMostOneUnitLeft() const;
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
  bool HasKey(const Frame& frame, KeyView key) const;
  void AddKey(Frame& frame);
  KeyView CurrentKey(const Frame& frame) const {
    return KeyView(keys_).substr(frame.key_start, frame.key_length);
  }
  // The problem report names a repeated key in 16-bit text.
  static std::u16string KeyText(KeyView key);
  // The 16-bit length of the compact text: a UTF-8 key may take more bytes than units.
  std::size_t OutUnits() const;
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
  CompactText* out_ = nullptr;
  bool too_large_ = false;  // text past the limit was written, even if later taken back
  // The innermost open container; a deque keeps it in place as the stack grows.
  Frame& Top() { return *top_; }

  std::deque<Frame> stack_;  // grows without moving: a deep document fills it once
  Frame* top_ = nullptr;
  CompactText keys_;
  std::vector<std::pair<std::size_t, std::size_t>> key_spans_;
  std::optional<ReadProblem> first_problem_;
  std::function<void(std::int64_t)> on_position_;
  std::int64_t next_watch_ = 0;
  // UTF-8 only: where the read began, the watched 16-bit position (0 until known) and the
  // positions' converter.
  std::int64_t watch_base_ = 0;
  std::int64_t watch_units_ = 0;
  Utf8Positions* positions_ = nullptr;
  std::optional<Utf8Positions> own_positions_;
};

extern template class BasicCompactJsonReader<char16_t>;
extern template class BasicCompactJsonReader<char>;
extern template class BasicCompactJsonReader<char8_t>;
using CompactJsonReader = BasicCompactJsonReader<char16_t>;
using ByteCompactJsonReader = BasicCompactJsonReader<char>;
using Utf8CompactJsonReader = BasicCompactJsonReader<char8_t>;

}  // namespace korvalen::json
