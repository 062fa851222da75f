#include "json/compact_reader.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <type_traits>

#include "json/char_class.h"
#include "json/copied_run.h"
#include "json/decimal.h"
#include "json/json_error.h"
#include "json/lexis.h"

namespace korvalen::json {
namespace {

using namespace std::string_view_literals;

// Past this many keys an object looks its keys up in a hash set instead of a scan.
constexpr std::size_t kLinearScanLimit = 8;

// Writes `c`, escaped where the compact text escapes it; returns the units written (up to 6).
// Only ASCII is written unescaped, so bytes take it as well as 16-bit units.
template <class Unit>
std::size_t EscapeInto(char16_t c, Unit* out) {
  if (JsonEscapeLetter(c) == 0) {
    *out = static_cast<Unit>(c);
    return 1;
  }
  return WriteJsonEscape(c, out);
}

// Room for the escapes of a run of characters beyond ASCII, twelve units for the widest.
constexpr std::size_t kEscapedRun = 192;

template <class Out>
void AppendEscaped(Out& out, char16_t c) {
  typename Out::value_type escape[6];
  out.append(escape, EscapeInto(c, escape));
}

// Appends ASCII text (literals, numbers) to compact text of either kind.
template <class Out, class Ascii>
void AppendAscii(Out& out, const Ascii& ascii) {
  if constexpr (std::is_same_v<typename Out::value_type, typename Ascii::value_type>) {
    out.append(ascii.data(), ascii.size());
  } else {
    for (const auto c : ascii) out.push_back(static_cast<typename Out::value_type>(c));
  }
}

// Appends a run of the text's characters: UTF-8 bytes as they stand, anything else widened.
template <class CharT, class Out>
void AppendRun(std::basic_string_view<CharT> run, Out& out) {
  if constexpr (std::is_same_v<Out, std::string>) {
    out.append(reinterpret_cast<const char*>(run.data()), run.size());
  } else {
    lexis::AppendWidened(run, out);
  }
}

// CopiedRun over the text's code units; UTF-8 stops at every byte beyond ASCII, as bytes do.
template <class CharT>
std::size_t CopiedRunOf(const CharT* begin, const CharT* end, int stop) {
  if constexpr (std::is_same_v<CharT, char8_t>) {
    return CopiedRun(reinterpret_cast<const char*>(begin), reinterpret_cast<const char*>(end),
                     static_cast<char>(stop));
  } else {
    return CopiedRun(begin, end, static_cast<CharT>(stop));
  }
}

template <class CharT>
bool StartsWith(std::basic_string_view<CharT> text, std::string_view ascii) {
  return text.size() >= ascii.size() && std::equal(ascii.begin(), ascii.end(), text.begin());
}

}  // namespace

template <class CharT>
CompactRead BasicCompactJsonReader<CharT>::Read(std::basic_string_view<CharT> text,
                                                std::int64_t& position, CompactText& out) {
  this->Start(text, position);
  out_ = &out;
  out.clear();
  SkipBlanks();
  if (AtMostOneUnitLeft()) {
    position = pos_;
    return CompactRead::kNothing;
  }
  stack_.clear();  // empty already, unless an exception cut the last read short
  top_ = nullptr;
  keys_.clear();
  key_spans_.clear();
  pending_ = false;
  too_large_ = false;
  next_watch_ = on_position_ ? pos_ + kWatchStep : std::numeric_limits<std::int64_t>::max();
  watch_base_ = pos_;
  watch_units_ = 0;
  const bool had_problem = first_problem_.has_value();
  try {
    Open(Char() == u'[', 0, false);
    this->Walk();
  } catch (const lexis::SplitCharacter&) {
    // Only UTF-8 throws it. The value is read again from 16-bit text, which notes the same
    // problems: what this read noted is dropped.
    if (!had_problem) first_problem_.reset();
    stack_.clear();
    top_ = nullptr;
    out.clear();
    return CompactRead::kSplitCharacter;
  }
  if (too_large_ || OutUnits() > text_limit_) {
    out.clear();
    return CompactRead::kTooLarge;  // `position` was not touched
  }
  position = pos_;
  return CompactRead::kValue;
}

template <class CharT>
std::size_t BasicCompactJsonReader<CharT>::OutUnits() const {
  const std::size_t size = out_->size();
  if constexpr (kUtf8) {
    // Never fewer bytes than units: counted only when the bytes pass the limit.
    if (size > text_limit_) {
      const auto* bytes = reinterpret_cast<const char8_t*>(out_->data());
      return CountUtf16Units(bytes, bytes + size);
    }
  }
  return size;
}

template <class CharT>
std::u16string BasicCompactJsonReader<CharT>::KeyText(KeyView key) {
  if constexpr (kUtf8) {
    std::u16string text;
    lexis::AppendWidened(
        std::u8string_view(reinterpret_cast<const char8_t*>(key.data()), key.size()), text);
    return text;
  } else {
    return std::u16string(key);
  }
}

template <class CharT>
bool BasicCompactJsonReader<CharT>::AtMostOneUnitLeft() const {
  if (pos_ >= length_) return true;
  if constexpr (kUtf8) {
    // One character of up to three bytes is one unit.
    const std::size_t length = Utf8SequenceLength(text_[static_cast<std::size_t>(pos_ - 1)]);
    return length < 4 && pos_ + static_cast<std::int64_t>(length) - 1 == length_;
  }
  return false;
}

template <class CharT>
Utf8Positions& BasicCompactJsonReader<CharT>::Positions() {
  if constexpr (kUtf8) {
    if (positions_ != nullptr && positions_->text().data() == text_.data() &&
        positions_->text().size() == text_.size()) {
      return *positions_;
    }
    if (!own_positions_ || own_positions_->text().data() != text_.data() ||
        own_positions_->text().size() != text_.size()) {
      own_positions_.emplace(text_);
    }
    return *own_positions_;
  } else {
    // 16-bit and Windows-1252 positions are 16-bit positions already.
    std::abort();
  }
}

template <class CharT>
std::int64_t BasicCompactJsonReader<CharT>::WatchUnits() {
  if (watch_units_ == 0) watch_units_ = Positions().Units(watch_base_) + kWatchStep;
  return watch_units_;
}

template <class CharT>
void BasicCompactJsonReader<CharT>::WatchUtf8() {
  const std::int64_t watched = WatchUnits();
  const std::int64_t units = Positions().Units(pos_);
  if (units < watched) {
    // Each byte is at most one unit: the watched place is at least this far ahead.
    next_watch_ = pos_ + (watched - units);
    return;
  }
  on_position_(units);
  watch_units_ = units + kWatchStep;
  next_watch_ = pos_ + kWatchStep;
}

template <class CharT>
bool BasicCompactJsonReader<CharT>::SplitsAtWatch(std::int64_t at) {
  // The place after the character is the first one at or past the watched one, so it cannot
  // come before next_watch_.
  if (!on_position_ || at + 4 < next_watch_) return false;
  return Positions().Units(at) == WatchUnits() - 1;
}

// Hands finished containers to their parents; a pending failure finishes the parent too.
template <class CharT>
bool BasicCompactJsonReader<CharT>::CloseFinished() {
  for (;;) {
    const Frame done = std::move(Top());
    stack_.pop_back();
    top_ = stack_.empty() ? nullptr : &stack_.back();
    out_->push_back(done.object ? '}' : ']');
    keys_.resize(done.keys_begin);
    key_spans_.resize(done.key_spans_begin);
    if (stack_.empty()) return true;
    if (!Receive(Top(), done)) return false;
  }
}

template <class CharT>
void BasicCompactJsonReader<CharT>::TakeBack(std::size_t mark) {
  if (OutUnits() > text_limit_) too_large_ = true;
  out_->resize(mark);
}

template <class CharT>
void BasicCompactJsonReader<CharT>::Open(bool array, std::size_t mark, bool dropped) {
  SkipBlanks();
  Frame frame;
  frame.object = !array;
  frame.mark = mark;
  frame.dropped = dropped;
  frame.keys_begin = keys_.size();
  frame.key_spans_begin = key_spans_.size();
  // An array is only opened on its "["; an object passes over one character unseen (the "{",
  // or in a streamed read the "," or "}" the previous call stopped at).
  lexis::PassUnits(text_, pos_, 1);
  out_->push_back(array ? '[' : '{');
  top_ = &stack_.emplace_back(std::move(frame));
}

template <class CharT>
std::size_t BasicCompactJsonReader<CharT>::BeginMember(const Frame& frame) {
  const std::size_t mark = out_->size();
  if (frame.count > 0) out_->push_back(',');
  out_->push_back('"');
  out_->append(CurrentKey(frame));
  out_->push_back('"');
  out_->push_back(':');
  return mark;
}

template <class CharT>
void BasicCompactJsonReader<CharT>::OpenMember(bool array) {
  const Frame& frame = Top();
  // The parent's key set cannot change while the child is read: a duplicate is known now.
  const bool duplicate = HasKey(frame, CurrentKey(frame));
  Open(array, BeginMember(frame), duplicate);
}

template <class CharT>
bool BasicCompactJsonReader<CharT>::MemberScalar(int first) {
  Frame& frame = Top();
  const bool duplicate = HasKey(frame, CurrentKey(frame));
  const std::size_t mark = BeginMember(frame);
  const std::int64_t start = pos_;
  const bool read = WriteScalar(first);
  if (!read || duplicate) {
    if (read) NoteProblem(u"Key already present: " + KeyText(CurrentKey(frame)), start);
    TakeBack(mark);
    pending_ = true;
    return false;
  }
  AddKey(frame);
  ++frame.count;
  return true;
}

template <class CharT>
void BasicCompactJsonReader<CharT>::OpenElement(bool array) {
  const std::size_t mark = out_->size();
  if (Top().count > 0) out_->push_back(',');
  Open(array, mark, false);
}

template <class CharT>
bool BasicCompactJsonReader<CharT>::ElementScalar(int c) {
  const std::size_t mark = out_->size();
  if (Top().count > 0) out_->push_back(',');
  const bool read = WriteScalar(c);
  if (read) {
    ++Top().count;
  } else {
    TakeBack(mark);
  }
  return read;
}

template <class CharT>
bool BasicCompactJsonReader<CharT>::Receive(Frame& parent, const Frame& child) {
  if (parent.object) {
    if (child.dropped) {
      NoteProblem(u"Key already present: " + KeyText(CurrentKey(parent)), pos_);
      TakeBack(child.mark);
      pending_ = true;
    } else {
      AddKey(parent);
      ++parent.count;
    }
  } else {
    ++parent.count;
  }
  return pending_;
}

template <class CharT>
bool BasicCompactJsonReader<CharT>::HasKey(const Frame& frame, KeyView key) const {
  if (frame.key_index) return frame.key_index->find(key) != frame.key_index->end();
  for (std::size_t i = frame.key_spans_begin; i < key_spans_.size(); ++i) {
    const auto [start, length] = key_spans_[i];
    if (KeyView(keys_).substr(start, length) == key) return true;
  }
  return false;
}

template <class CharT>
void BasicCompactJsonReader<CharT>::AddKey(Frame& frame) {
  key_spans_.emplace_back(frame.key_start, frame.key_length);
  if (frame.key_index) {
    frame.key_index->emplace(CurrentKey(frame));
    return;
  }
  if (key_spans_.size() - frame.key_spans_begin > kLinearScanLimit) {
    frame.key_index = std::make_unique<KeySet>();
    for (std::size_t i = frame.key_spans_begin; i < key_spans_.size(); ++i) {
      const auto [start, length] = key_spans_[i];
      frame.key_index->emplace(KeyView(keys_).substr(start, length));
    }
  }
}

template <class CharT>
bool BasicCompactJsonReader<CharT>::WriteScalar(int c) {
  switch (c) {
    case u'"':
    case u'\'':
      WriteString();
      return true;
    case u't':
    case u'f':
      WriteBoolean();
      return true;
    case u'n':
      WriteNull();
      return true;
    default:
      return WriteNumber();
  }
}

template <class CharT>
void BasicCompactJsonReader<CharT>::WriteString() {
  SkipBlanks();
  const int quote = Char();
  ++pos_;
  CompactText& out = *out_;
  out.push_back('"');
  while (Within()) {
    Watch();
    const int c = lexis::Code(text_[static_cast<std::size_t>(pos_ - 1)]);
    if (c == u'\\') {
      ++pos_;
      if (const auto resolved = lexis::ResolveEscape(text_, pos_)) AppendEscaped(out, *resolved);
    } else if (c == quote) {
      ++pos_;
      out.push_back('"');
      return;
    } else {
      // Ordinary characters: runs the writer copies go over whole.
      std::int64_t end = pos_;
      // A run stops at the next watch, so a long string does not keep the caller waiting.
      const std::int64_t last = std::min(length_, next_watch_ - 1);
      const CharT* const base = text_.data();
      while (end <= last) {
        end += static_cast<std::int64_t>(CopiedRunOf(base + (end - 1), base + last, quote));
        if (end > last) break;
        const CharT next = text_[static_cast<std::size_t>(end - 1)];
        const int code = lexis::Code(next);
        if (code == quote || code == u'\\') break;
        if (end > pos_)
          AppendRun(text_.substr(static_cast<std::size_t>(pos_ - 1),
                                 static_cast<std::size_t>(end - pos_)),
                    out);
        if constexpr (kUtf8) {
          if (code >= 0x80) {
            // Beyond ASCII every 16-bit unit is escaped on its own, as decoded text has it; a
            // run of such characters is escaped on the stack and appended at once.
            CompactUnit escaped[kEscapedRun];
            std::size_t count = 0;
            bool split = false;
            do {
              const Utf16Character character = ReadUtf8Character(base + (end - 1));
              split = character.count == 2 && SplitsAtWatch(end);
              for (std::size_t i = 0; i < character.count; ++i)
                count += EscapeInto(character.units[i], escaped + count);
              end += static_cast<std::int64_t>(character.bytes);
            } while (!split && end <= last && count + 12 <= kEscapedRun &&
                     text_[static_cast<std::size_t>(end - 1)] >= 0x80);
            out.append(escaped, count);
            pos_ = end;
            if (split) {
              // 16-bit text reports the watch between the halves: the same position, and the
              // next watch counted from there.
              const std::int64_t watched = watch_units_;
              on_position_(watched);
              watch_units_ = watched + kWatchStep;
              next_watch_ = pos_ + kWatchStep - 1;
              break;
            }
            continue;
          }
        }
        AppendEscaped(out, lexis::Widen(next));
        pos_ = ++end;
      }
      AppendRun(
          text_.substr(static_cast<std::size_t>(pos_ - 1), static_cast<std::size_t>(end - pos_)),
          out);
      pos_ = end;
    }
  }
  out.push_back('"');
}

template <class CharT>
bool BasicCompactJsonReader<CharT>::WriteNumber() {
  SkipBlanks();
  const std::int64_t start = pos_;
  while (Within()) {
    if (!lexis::IsNumberCharacter(lexis::Code(text_[static_cast<std::size_t>(pos_ - 1)]))) {
      const std::basic_string_view<CharT> number =
          text_.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(pos_ - start));
      if (lexis::IsOwnDecimalText(number)) {
        AppendRun(number, *out_);
        return true;
      }
      std::u16string wide;  // the decimal type reads 16-bit text; numbers are short
      std::u16string_view digits_text;
      if constexpr (sizeof(CharT) == sizeof(char16_t)) {
        digits_text = number;
      } else {
        lexis::AppendWidened(number, wide);
        digits_text = wide;
      }
      Decimal value;
      if (const int error = Decimal::TryParse(digits_text, value); error != 0) {
        // An element that is no value at all (a ":" where an array expects one) reads as an
        // empty number. Only the first problem is kept: later ones build no text.
        if (first_problem_) return false;
        const std::u16string description = DescribeJsonError(error);
        NoteProblem(digits_text.empty()
                        ? description + u": no value at \"" +
                              std::u16string(
                                  1, lexis::FirstUnit(text_, static_cast<std::size_t>(start - 1))) +
                              u"\""
                        : description + u": not a number: " + std::u16string(digits_text),
                    start);
        return false;
      }
      std::u16string digits = value.ToText();
      std::replace(digits.begin(), digits.end(), u',', u'.');
      AppendAscii(*out_, digits);
      return true;
    }
    ++pos_;
  }
  return true;  // a number that runs into the end of the text is empty and writes nothing
}

template <class CharT>
void BasicCompactJsonReader<CharT>::WriteBoolean() {
  SkipBlanks();
  const std::basic_string_view<CharT> ahead = text_.substr(static_cast<std::size_t>(pos_ - 1));
  if (StartsWith(ahead, "true")) {
    pos_ += 4;
    AppendAscii(*out_, "true"sv);
    return;
  }
  if (StartsWith(ahead, "false")) {
    pos_ += 5;
  } else {
    NoteProblem(u"Invalid Boolean", pos_);
  }
  AppendAscii(*out_, "false"sv);  // an unmatched literal reads as false and stays where it is
}

template <class CharT>
void BasicCompactJsonReader<CharT>::WriteNull() {
  SkipBlanks();
  if (StartsWith(text_.substr(static_cast<std::size_t>(pos_ - 1)), "null")) {
    pos_ += 4;
    AppendAscii(*out_, "null"sv);
  } else {
    NoteProblem(u"Invalid null value", pos_);
  }
  // else the value is empty, which writes nothing
}

template <class CharT>
void BasicCompactJsonReader<CharT>::ReadKey() {
  Frame& frame = Top();
  frame.key_start = keys_.size();
  lexis::ReadKeyInto(text_, pos_, keys_);  // an unmatched closing quote ends the key there
  frame.key_length = keys_.size() - frame.key_start;
}

template class BasicCompactJsonReader<char16_t>;
template class BasicCompactJsonReader<char>;
template class BasicCompactJsonReader<char8_t>;

}  // namespace korvalen::json
