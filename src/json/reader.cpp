#include "json/reader.h"

#include <memory>
#include <utility>
#include <vector>

#include "json/builder_growth.h"
#include "json/decimal.h"
#include "json/json_error.h"
#include "json/lenient_grammar.h"
#include "json/lexis.h"
#include "json/read_account.h"
#include "json/string_builder.h"

namespace korvalen::json {
namespace {

using namespace std::string_view_literals;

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

class Reader : public LenientGrammar<char16_t, Reader> {
 public:
  Reader(std::u16string_view text, std::int64_t position, ReadAccount& account)
      : account_(account) {
    Start(text, position);
  }

  std::int64_t position() const { return pos_; }

  std::optional<JsonValue> ReadJson() {
    account_.Reset(text_);
    SkipBlanks();
    if (pos_ >= length_) {
      account_.SetInvalidJson();
      return std::nullopt;
    }
    Open(Char() == u'[');
    Walk();
    return std::move(result_);
  }

 private:
  friend class LenientGrammar<char16_t, Reader>;

  std::u16string_view Ahead(std::size_t count) const {
    return text_.substr(static_cast<std::size_t>(pos_ - 1), count);
  }

  // The steps of the walk.
  void Watch() {}
  bool ContinueTop() {
    const Frame& top = stack_.back();
    return top.finished || (top.dictionary ? ContinueObject() : ContinueArray());
  }
  bool CloseFinished();
  void MissingBrace() { account_.MissingBrace(); }
  void MissingBracket() { account_.MissingBracket(); }
  void ReadMemberKey() { stack_.back().key = ReadKey(); }
  void OpenMember(bool array) { Open(array); }
  void OpenElement(bool array) { Open(array); }
  bool MemberScalar(int first);
  bool ElementScalar(int c);
  void ElementFailed() { account_.ElementFailure(pending_description_, pos_); }

  void Open(bool array);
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

  ReadAccount& account_;
  std::vector<Frame> stack_;
  std::optional<JsonValue> result_;
  std::u16string pending_description_;
  // One builder serves every string of the call; it is emptied, not released, between them.
  cStringBuilder builder_;
};

// Hands finished containers to their parents; a pending failure finishes the parent too.
bool Reader::CloseFinished() {
  for (;;) {
    Frame done = std::move(stack_.back());
    stack_.pop_back();
    JsonValue value = done.dictionary ? JsonValue(std::move(done.dictionary))
                                      : JsonValue(std::move(done.collection));
    if (stack_.empty()) {
      result_ = std::move(value);
      return true;
    }
    if (!Receive(stack_.back(), std::move(value))) return false;
  }
}

void Reader::Open(bool array) {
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
  stack_.push_back(std::move(frame));
}

bool Reader::MemberScalar(int first) {
  Frame& frame = stack_.back();
  try {
    JsonValue value = ReadScalar(first);
    frame.dictionary->Add(frame.key, std::move(value));
  } catch (const JsonError& error) {
    Fail(error);
  }
  if (pending_) {
    account_.MemberFailure(pending_description_, frame.key);
    return false;
  }
  return true;
}

bool Reader::ElementScalar(int c) {
  try {
    stack_.back().collection->Add(ReadScalar(c));
  } catch (const JsonError& error) {
    Fail(error);
  }
  return !pending_;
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
  // The position is the caller's also when the read is cut short.
  struct GiveBack {
    const Reader& reader;
    std::int64_t& position;
    ~GiveBack() { position = reader.position(); }
  } give_back{reader, position};
  return reader.ReadJson();
}

std::u16string GetReadErrors() { return Account().Text(); }

}  // namespace korvalen::json
