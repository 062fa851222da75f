#include "json/reader.h"

#include <memory>
#include <utility>
#include <vector>

#include "json/builder_growth.h"
#include "json/decimal.h"
#include "json/json_error.h"
#include "json/lexis.h"
#include "json/read_account.h"
#include "json/string_builder.h"

namespace korvalen::json {
namespace {

using namespace std::string_view_literals;

constexpr int kNoCharacter = -1;

// One per thread: files converted in parallel each read and report their own problems.
ReadAccount& Account() {
  thread_local ReadAccount account;
  return account;
}

// One open object or array. The containers are read with an explicit stack instead of
// recursion, so nesting depth is limited by memory only.
struct Frame {
  std::shared_ptr<Dictionary> dictionary;  // set for an object
  std::shared_ptr<Collection> collection;  // set for an array
  std::u16string key;                      // the object member being read
  bool finished = false;
};

class Reader {
 public:
  Reader(std::u16string_view text, std::int64_t& position, ReadAccount& account)
      : text_(text),
        length_(static_cast<std::int64_t>(text.size())),
        pos_(position),
        account_(account) {}

  std::optional<JsonValue> ReadJson() {
    account_.Reset(text_);
    if (pos_ < 1) pos_ = 1;
    SkipBlanks();
    if (pos_ >= length_) {
      account_.SetInvalidJson();
      return std::nullopt;
    }
    return ReadTree(Char() == u'[');
  }

 private:
  int Char() const {
    return pos_ >= 1 && pos_ <= length_ ? text_[static_cast<std::size_t>(pos_ - 1)] : kNoCharacter;
  }
  bool Within() const { return pos_ >= 1 && pos_ <= length_; }
  std::u16string_view Ahead(std::size_t count) const {
    return text_.substr(static_cast<std::size_t>(pos_ - 1), count);
  }

  void SkipBlanks() { lexis::SkipBlanks(text_, pos_); }
  JsonValue ReadTree(bool array);
  void Open(std::vector<Frame>& stack, bool array);
  bool ContinueObject(std::vector<Frame>& stack);
  bool ContinueArray(std::vector<Frame>& stack);
  bool Receive(Frame& parent, JsonValue child);
  JsonValue ReadScalar(int c);
  std::u16string ReadString();
  JsonValue ReadNumber();
  bool ReadBoolean();
  JsonValue ReadNull();
  std::u16string ReadKey();
  void Fail(const JsonError& error) {
    pending_ = true;
    pending_description_ = error.description;
  }

  std::u16string_view text_;
  std::int64_t length_;
  std::int64_t& pos_;
  ReadAccount& account_;
  // The pending failure: set when a conversion or an insertion fails, cleared per member.
  bool pending_ = false;
  std::u16string pending_description_;
  // One builder serves every string of the call; it is emptied, not released, between them.
  cStringBuilder builder_;
};

JsonValue Reader::ReadTree(bool array) {
  std::vector<Frame> stack;
  Open(stack, array);
  for (;;) {
    const bool finished = stack.back().finished ||
                          (stack.back().dictionary ? ContinueObject(stack) : ContinueArray(stack));
    if (!finished) continue;  // a child container was opened on top
    // Hand the finished container to its parent; a pending failure finishes the parent too.
    for (;;) {
      Frame done = std::move(stack.back());
      stack.pop_back();
      JsonValue value = done.dictionary ? JsonValue(std::move(done.dictionary))
                                        : JsonValue(std::move(done.collection));
      if (stack.empty()) return value;
      if (!Receive(stack.back(), std::move(value))) break;
    }
  }
}

void Reader::Open(std::vector<Frame>& stack, bool array) {
  Frame frame;
  SkipBlanks();
  if (array) {
    frame.collection = std::make_shared<Collection>();
    if (Char() == u'[') {
      ++pos_;
    } else {
      account_.InvalidArray(pos_);
      frame.finished = true;
    }
  } else {
    frame.dictionary = std::make_shared<Dictionary>();
    ++pos_;  // the "{", or in a streamed read the "," or "}" the previous call stopped at
  }
  stack.push_back(std::move(frame));
}

// Reads members until the object ends (true) or a member's value opens a child (false).
bool Reader::ContinueObject(std::vector<Frame>& stack) {
  for (;;) {
    Frame& frame = stack.back();
    SkipBlanks();
    const int c = Char();
    if (c == u'}') {
      ++pos_;
      return true;
    }
    if (c == u',' || c == u'[') return true;
    if (pos_ > length_) {
      account_.MissingBrace();
      return true;
    }
    frame.key = ReadKey();
    pending_ = false;
    SkipBlanks();
    const int first = Char();
    if (first == u'{' || first == u'[') {
      Open(stack, first == u'[');
      return false;
    }
    try {
      JsonValue value = ReadScalar(first);
      frame.dictionary->Add(frame.key, std::move(value));
    } catch (const JsonError& error) {
      Fail(error);
    }
    if (pending_) {
      account_.MemberFailure(pending_description_, frame.key);
      return true;
    }
  }
}

// Reads elements until the array ends (true) or an element opens a child (false).
bool Reader::ContinueArray(std::vector<Frame>& stack) {
  for (;;) {
    SkipBlanks();
    int c = Char();
    if (c == u']') {
      ++pos_;
      return true;
    }
    if (c == u',') {
      ++pos_;
      SkipBlanks();
    } else if (pos_ > length_) {
      account_.MissingBracket();
      return true;
    }
    pending_ = false;
    SkipBlanks();
    c = Char();
    if (c == u'{' || c == u'[') {
      Open(stack, c == u'[');
      return false;
    }
    const std::int64_t start = pos_;
    try {
      stack.back().collection->Add(ReadScalar(c));
    } catch (const JsonError& error) {
      Fail(error);
    }
    // A literal that did not match leaves the position; pass over its letters so that it is
    // reported once and the array goes on with what follows.
    if ((c == u't' || c == u'f' || c == u'n') && pos_ == start) {
      while (Within() && lexis::IsAsciiLetter(text_[static_cast<std::size_t>(pos_ - 1)])) ++pos_;
    }
    if (pending_) {
      account_.ElementFailure(pending_description_, pos_);
      return true;
    }
  }
}

// Stores a finished child in its parent; true when that finishes the parent as well.
bool Reader::Receive(Frame& parent, JsonValue child) {
  if (parent.dictionary) {
    try {
      parent.dictionary->Add(parent.key, std::move(child));
    } catch (const JsonError& error) {
      Fail(error);
    }
    if (pending_) account_.MemberFailure(pending_description_, parent.key);
  } else {
    parent.collection->Add(std::move(child));
    if (pending_) account_.ElementFailure(pending_description_, pos_);
  }
  return pending_;
}

JsonValue Reader::ReadScalar(int c) {
  switch (c) {
    case u'"':
    case u'\'':
      return ReadString();
    case u't':
    case u'f':
      return ReadBoolean();
    case u'n':
      return ReadNull();
    default:
      return ReadNumber();
  }
}

std::u16string Reader::ReadString() {
  SkipBlanks();
  const int quote = Char();
  ++pos_;
  builder_.Remove(0, builder_.Length());
  while (Within()) {
    const char16_t c = text_[static_cast<std::size_t>(pos_ - 1)];
    if (c == u'\\') {
      ++pos_;
      if (const auto resolved = lexis::ResolveEscape(text_, pos_)) {
        AppendPiece(builder_, std::u16string_view(&*resolved, 1));
      }
    } else if (c == quote) {
      ++pos_;
      return builder_.toString();
    } else {
      // Ordinary characters go over as one run.
      std::int64_t end = pos_;
      while (end <= length_) {
        const char16_t next = text_[static_cast<std::size_t>(end - 1)];
        if (next == u'\\' || next == quote) break;
        ++end;
      }
      AppendPiece(builder_, Ahead(static_cast<std::size_t>(end - pos_)));
      pos_ = end;
    }
  }
  return builder_.toString();
}

JsonValue Reader::ReadNumber() {
  SkipBlanks();
  const std::int64_t start = pos_;
  while (Within()) {
    if (!lexis::IsNumberCharacter(text_[static_cast<std::size_t>(pos_ - 1)])) {
      const auto first = static_cast<std::size_t>(start - 1);
      return Decimal::Parse(text_.substr(first, static_cast<std::size_t>(pos_ - start)));
    }
    ++pos_;
  }
  return Empty{};  // a number that runs into the end of the text is not converted
}

bool Reader::ReadBoolean() {
  SkipBlanks();
  if (Ahead(4) == u"true"sv) {
    pos_ += 4;
    return true;
  }
  if (Ahead(5) == u"false"sv) {
    pos_ += 5;
    return false;
  }
  account_.InvalidBoolean(pos_);
  return false;
}

JsonValue Reader::ReadNull() {
  SkipBlanks();
  if (Ahead(4) == u"null"sv) {
    pos_ += 4;
    return Null{};
  }
  account_.InvalidNull(pos_);
  return Empty{};
}

std::u16string Reader::ReadKey() {
  std::u16string key;
  if (!lexis::ReadKeyInto(text_, pos_, key)) account_.InvalidKey(pos_, key);
  return key;
}

}  // namespace

std::optional<JsonValue> ReadJson(std::u16string_view text, std::int64_t& position) {
  Reader reader(text, position, Account());
  return reader.ReadJson();
}

std::u16string GetReadErrors() { return Account().Text(); }

}  // namespace korvalen::json
