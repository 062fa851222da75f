// The strict reader of the standard formats: RFC 8259 JSON over UTF-8 bytes, read in one pass
// and pushed as events to a handler it knows only as a template parameter:
//
//   void StartObject(); void EndObject(); void StartArray(); void EndArray();
//   void Key(std::string_view body, unsigned bits);     // between the quotes, as written
//   void String(std::string_view body, unsigned bits);
//   void Number(std::string_view text);
//   void True(); void False(); void Null();
//
// A body holds only checked text (well-formed UTF-8, valid escapes); views live until the
// handler returns, and the 16 bytes after a body or a number may be read (they are padding
// or input). `bits` (StringBodyBits) says what a body holds beyond plain ASCII from 0x20
// to 0x7E without XML markup; 0 for none, so a handler may take it as a bool "needs a closer
// look", and a body with only kBodyNonAscii is well-formed text XML takes as it is. Memory is one
// block of input, grown only to hold a longer single token, and one byte per open container:
// no document is ever built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "json/block_scan.h"
#include "json/byte_source.h"
#include "json/char_class.h"
#include "json/strict_error.h"
#include "json/utf8.h"
#include "json/utf8_text_run.h"

namespace korvalen::json {

inline constexpr std::size_t kStrictBlockBytes = std::size_t{1} << 20;
// Behind a block's end mark: string runs are tested sixteen bytes at a time, and the bytes after
// the mark only have to exist.
inline constexpr std::size_t kStrictBlockPadding = 1 + 16;

enum StringBodyBits : unsigned {
  kBodyEscapes = 1 << 0,   // a backslash escape
  kBodyNonAscii = 1 << 1,  // UTF-8 beyond ASCII
  kBodyRare = 1 << 2,      // 0x7F, or a character led by 0xC2 (U+0080-U+00BF) or 0xEF
  kBodyMarkup = 1 << 3,    // '&', '<' or '>'
};
static_assert(unsigned{kBodyNonAscii} == unsigned{kTextNonAscii} &&
              unsigned{kBodyRare} == unsigned{kTextRare});

template <class Handler>
class StrictReader {
 public:
  StrictReader(ByteSource& source, Handler& handler, std::size_t block = kStrictBlockBytes)
      : source_(source), handler_(handler), capacity_(block < 16 ? 16 : block) {}
  // Reads into `block`, which the caller keeps for the reader's lifetime; its last
  // kStrictBlockPadding bytes are the padding. A token longer than the rest moves the reader to
  // memory of its own.
  StrictReader(ByteSource& source, Handler& handler, std::span<char> block)
      : source_(source),
        handler_(handler),
        capacity_(block.size() - kPadding),
        buffer_(block.data()) {}

  // Called after each block read with the number of bytes read so far.
  void SetProgress(std::function<void(std::uint64_t)> progress) { progress_ = std::move(progress); }

  // Reads one JSON text to the end of the input; the error when it is not one.
  std::optional<StrictError> Parse();

 private:
  enum Container : std::uint8_t { kObject, kArray };
  static constexpr std::size_t kPadding = kStrictBlockPadding;

  // Reads on after the buffer's end, keeping the bytes from `keep` on; moves both pointers
  // with the bytes. False at the end of the input. The byte at end_ is always 0, which no
  // plain class holds, so every scanning loop stops there without a bounds check.
  bool Refill(const char*& p, const char*& keep);
  // At least `count` bytes from p on, unless the input ends first.
  bool Ensure(const char*& p, const char*& keep, std::size_t count) {
    while (static_cast<std::size_t>(end_ - p) < count) {
      if (!Refill(p, keep)) return false;
    }
    return true;
  }
  const char* SkipBlanks(const char* p) {
    // Most tokens follow their separator directly or after one space.
    if (*p == ' ') ++p;
    if (!HasClass(*p, kClassBlankOrEnd)) return p;
    return SkipMoreBlanks(p);
  }
  const char* SkipMoreBlanks(const char* p);
  // p stands on the opening quote; on success it is moved past the closing one. Most bodies
  // are plain text closed within the buffer: those are read inline.
  bool ReadString(const char*& p, std::string_view& body, unsigned& bits) {
    const char* q = p + 1;
    bits = 0;
    q += Utf8TextRunPadded(q, line_extra_, bits);
    if (*q == '"') {
      body = std::string_view(p + 1, static_cast<std::size_t>(q - p - 1));
      p = q + 1;
      return true;
    }
    return ScanString(p, q, body, bits);
  }
  // ReadString's other cases; the body's bytes before q are checked text, and `bits` says
  // what they hold.
  bool ScanString(const char*& p, const char* q, std::string_view& body, unsigned& bits);
  bool ScanNumber(const char*& p);
  bool ScanLiteral(const char*& p, std::string_view word);
  bool ScanDigits(const char*& q, const char*& keep);

  std::uint64_t Offset(const char* p) const {
    return base_offset_ + static_cast<std::uint64_t>(p - buffer_);
  }
  bool Fail(const char* p, const char* expected, StrictErrorKind kind = StrictErrorKind::kSyntax) {
    const std::uint64_t column = Offset(p) - line_start_ - line_extra_ + 1;
    error_ = StrictError{kind, line_, column, expected};
    return false;
  }

  ByteSource& source_;
  Handler& handler_;
  std::function<void(std::uint64_t)> progress_;
  std::size_t capacity_;
  char* buffer_ = nullptr;  // the block lent by the caller, or owned_
  std::unique_ptr<char[]> owned_;
  const char* end_ = nullptr;
  bool at_end_ = false;
  std::uint64_t base_offset_ = 0;  // input offset of buffer_[0]
  std::uint64_t bytes_read_ = 0;
  std::uint64_t line_ = 1;
  std::uint64_t line_start_ = 0;  // input offset where the current line begins
  std::uint64_t line_extra_ = 0;  // UTF-8 continuation bytes seen on it: columns count characters
  std::optional<StrictError> error_;
};

template <class Handler>
bool StrictReader<Handler>::Refill(const char*& p, const char*& keep) {
  if (at_end_) return false;
  char* const begin = buffer_;
  const std::size_t kept = static_cast<std::size_t>(end_ - keep);
  const std::size_t p_from_keep = static_cast<std::size_t>(p - keep);
  base_offset_ += static_cast<std::uint64_t>(keep - begin);
  if (kept == capacity_) {
    // One token fills the block: it grows, so a long string still arrives whole.
    auto grown = std::make_unique_for_overwrite<char[]>(capacity_ * 2 + kPadding);
    std::memcpy(grown.get(), keep, kept);
    owned_ = std::move(grown);
    buffer_ = owned_.get();
    capacity_ *= 2;
  } else if (kept > 0 && keep != begin) {
    std::memmove(begin, keep, kept);
  }
  char* const data = buffer_;
  const std::size_t count = source_.Read(data + kept, capacity_ - kept);
  end_ = data + kept + count;
  // The stop after the data, and defined bytes for the block scans that read past it.
  std::memset(data + kept + count, 0, kPadding);
  keep = data;
  p = data + p_from_keep;
  if (count == 0) {
    at_end_ = true;
    return false;
  }
  bytes_read_ += count;
  if (progress_) progress_(bytes_read_);
  return true;
}

template <class Handler>
const char* StrictReader<Handler>::SkipMoreBlanks(const char* p) {
  for (;;) {
    while (HasClass(*p, kClassBlank)) {
      if (*p == '\n') {
        ++line_;
        line_start_ = Offset(p) + 1;
        line_extra_ = 0;
      }
      ++p;
    }
    if (p != end_) return p;
    const char* keep = p;
    if (!Refill(p, keep)) return p;
  }
}

template <class Handler>
bool StrictReader<Handler>::ScanString(const char*& p, const char* q, std::string_view& body,
                                       unsigned& bits) {
  const char* keep = p;  // the opening quote
  for (;;) {
    const auto c = static_cast<unsigned char>(*q);
    if (c == '"') {
      body = std::string_view(keep + 1, static_cast<std::size_t>(q - keep - 1));
      p = q + 1;
      return true;
    }
    if (c == '\\') {
      bits |= kBodyEscapes;
      Ensure(q, keep, 2);
      switch (q[1]) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
          q += 2;
          q += Utf8TextRunPadded(q, line_extra_, bits);
          continue;
        case 'u':
          Ensure(q, keep, 6);
          for (int i = 2; i < 6; ++i) {
            if (!HasClass(q[i], kClassHex)) return Fail(q + i, "expected a hexadecimal digit");
          }
          q += 6;
          q += Utf8TextRunPadded(q, line_extra_, bits);
          continue;
        default:
          return Fail(q + 1, "expected an escape: one of \" \\ / b f n r t u");
      }
    }
    if (c == '&' || c == '<' || c == '>') {
      bits |= kBodyMarkup;
      ++q;
      q += Utf8TextRunPadded(q, line_extra_, bits);
      continue;
    }
    if (c == 0x7F) {
      bits |= kBodyRare;
      ++q;
      q += Utf8TextRunPadded(q, line_extra_, bits);
      continue;
    }
    if (c >= 0x80) {
      bits |= kBodyNonAscii;
      // Non-ASCII text comes in runs; two- and three-byte characters (Latin, Greek, Cyrillic,
      // CJK) are checked inline.
      auto lead = static_cast<unsigned char>(c);
      // Continuation bytes of this run, added to line_extra_ once at its end.
      std::uint64_t extra = 0;
      do {
        Ensure(q, keep, 4);
        const auto c1 = static_cast<unsigned char>(q[1]);
        if (lead >= 0xC2 && lead <= 0xDF && (c1 & 0xC0) == 0x80) {
          if (lead == 0xC2) bits |= kBodyRare;
          extra += 1;
          q += 2;
        } else if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && (c1 & 0xC0) == 0x80 &&
                   (static_cast<unsigned char>(q[2]) & 0xC0) == 0x80) {
          if (lead == 0xEF) bits |= kBodyRare;
          extra += 2;
          q += 3;
        } else {
          const std::size_t length =
              WellFormedUtf8Length(std::string_view(q, static_cast<std::size_t>(end_ - q)));
          if (length == 0) {
            line_extra_ += extra;
            return Fail(q, "expected UTF-8 text", StrictErrorKind::kIllFormedUtf8);
          }
          if (lead == 0xEF) bits |= kBodyRare;
          extra += length - 1;
          q += length;
        }
        lead = static_cast<unsigned char>(*q);
      } while (lead >= 0x80);
      line_extra_ += extra;
      q += Utf8TextRunPadded(q, line_extra_, bits);
      continue;
    }
    if (q == end_) {
      if (Refill(q, keep)) {
        q += Utf8TextRunPadded(q, line_extra_, bits);
        continue;
      }
      return Fail(q, "expected '\"' to end the string");
    }
    return Fail(q, "expected an escape for the control character");
  }
}

template <class Handler>
bool StrictReader<Handler>::ScanDigits(const char*& q, const char*& keep) {
  std::size_t count = 0;
  for (;;) {
    const char* run = q;
    q += DigitRunPadded(q);
    count += static_cast<std::size_t>(q - run);
    if (q != end_ || !Refill(q, keep)) break;
  }
  return count > 0;
}

template <class Handler>
bool StrictReader<Handler>::ScanNumber(const char*& p) {
  const char* keep = p;
  const char* q = p;
  if (*q == '-') {
    ++q;
    Ensure(q, keep, 1);
  }
  if (*q == '0') {
    ++q;
    Ensure(q, keep, 1);
  } else if (!ScanDigits(q, keep)) {
    return Fail(q, "expected a digit");
  }
  if (*q == '.') {
    ++q;
    Ensure(q, keep, 1);
    if (!ScanDigits(q, keep)) return Fail(q, "expected a digit");
  }
  if (*q == 'e' || *q == 'E') {
    ++q;
    Ensure(q, keep, 1);
    if (*q == '+' || *q == '-') {
      ++q;
      Ensure(q, keep, 1);
    }
    if (!ScanDigits(q, keep)) return Fail(q, "expected a digit");
  }
  handler_.Number(std::string_view(keep, static_cast<std::size_t>(q - keep)));
  p = q;
  return true;
}

template <class Handler>
bool StrictReader<Handler>::ScanLiteral(const char*& p, std::string_view word) {
  const char* keep = p;
  Ensure(p, keep, word.size());
  const std::size_t available = static_cast<std::size_t>(end_ - p);
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (i >= available || p[i] != word[i]) {
      if (i == 0) return Fail(p, "expected a value");
      return Fail(p + i, word == "true"    ? "expected 'true'"
                         : word == "false" ? "expected 'false'"
                                           : "expected 'null'");
    }
  }
  p += word.size();
  return true;
}

template <class Handler>
std::optional<StrictError> StrictReader<Handler>::Parse() {
  if (buffer_ == nullptr) {
    // Not zero-filled: a small input touches only the pages it is read into.
    owned_ = std::make_unique_for_overwrite<char[]>(capacity_ + kPadding);
    buffer_ = owned_.get();
  }
  end_ = buffer_;
  std::memset(buffer_, 0, kPadding);
  const char* p = end_;
  {
    const char* keep = p;
    Refill(p, keep);
  }
  std::vector<Container> open;
  std::string_view body;
  unsigned bits = 0;

value:
  p = SkipBlanks(p);
  switch (*p) {
    case '{':
      handler_.StartObject();
      p = SkipBlanks(p + 1);
      if (*p == '}') {
        ++p;
        handler_.EndObject();
        goto after_value;
      }
      open.push_back(kObject);
      if (*p != '"') {
        Fail(p, "expected '\"' or '}'");
        return error_;
      }
      goto key;
    case '[':
      handler_.StartArray();
      p = SkipBlanks(p + 1);
      if (*p == ']') {
        ++p;
        handler_.EndArray();
        goto after_value;
      }
      open.push_back(kArray);
      goto value;
    case '"':
      if (!ReadString(p, body, bits)) return error_;
      handler_.String(body, bits);
      goto after_value;
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
      if (!ScanNumber(p)) return error_;
      goto after_value;
    case 't':
      if (!ScanLiteral(p, "true")) return error_;
      handler_.True();
      goto after_value;
    case 'f':
      if (!ScanLiteral(p, "false")) return error_;
      handler_.False();
      goto after_value;
    case 'n':
      if (!ScanLiteral(p, "null")) return error_;
      handler_.Null();
      goto after_value;
    default:
      Fail(p, "expected a value");
      return error_;
  }

key:  // p stands on the key's opening quote
  if (!ReadString(p, body, bits)) return error_;
  handler_.Key(body, bits);
  p = SkipBlanks(p);
  if (*p != ':') {
    Fail(p, "expected ':'");
    return error_;
  }
  ++p;
  goto value;

after_value:
  p = SkipBlanks(p);
  if (open.empty()) {
    if (p != end_) {
      Fail(p, "expected the end of the input");
      return error_;
    }
    return std::nullopt;
  }
  if (open.back() == kObject) {
    if (*p == ',') {
      p = SkipBlanks(p + 1);
      if (*p != '"') {
        Fail(p, "expected '\"'");
        return error_;
      }
      goto key;
    }
    if (*p == '}') {
      ++p;
      open.pop_back();
      handler_.EndObject();
      goto after_value;
    }
    Fail(p, "expected ',' or '}'");
    return error_;
  }
  if (*p == ',') {
    ++p;
    goto value;
  }
  if (*p == ']') {
    ++p;
    open.pop_back();
    handler_.EndArray();
    goto after_value;
  }
  Fail(p, "expected ',' or ']'");
  return error_;
}

}  // namespace korvalen::json
