#include "convert/input_bytes.h"

#include <algorithm>
#include <cstring>

#include "json/utf8.h"
#include "platform/ansi_code_page.h"
#include "platform/encoding.h"
#include "platform/windows1252.h"

namespace korvalen {

std::size_t InputBytes::Read(char* buffer, std::size_t size) {
  if (!started_) return Start(buffer, size);
  switch (code_) {
    case InputCode::kUtf8:
    case InputCode::kUtf16MarkElseUtf8:
      return ReadUtf8(buffer, size);
    case InputCode::kWindows1252:
      return ReadWindows1252(buffer, size);
    case InputCode::kAnsi:
      return ReadAnsi(buffer, size);
    case InputCode::kUtf16Le:
    case InputCode::kUtf16Be:
      return ReadUtf16(buffer, size);
  }
  return 0;
}

std::size_t InputBytes::Start(char* buffer, std::size_t size) {
  started_ = true;
  // A short read must not hide the mark: at least three bytes are gathered first, into the
  // caller's block when it has room, so that a small file takes one read.
  char head[3];
  char* const into = size >= 3 ? buffer : head;
  const std::size_t room = size >= 3 ? size : 3;
  std::size_t count = 0;
  while (count < 3) {
    const std::size_t got = file_.Read(into + count, room - count);
    if (got == 0) break;
    count += got;
  }
  const std::string_view start(into, std::min<std::size_t>(count, 3));
  if (code_ == InputCode::kUtf16MarkElseUtf8) {
    const TextEncoding found = DetectEncoding(start.substr(0, 2)).encoding;
    code_ = found == TextEncoding::kUtf16Le   ? InputCode::kUtf16Le
            : found == TextEncoding::kUtf16Be ? InputCode::kUtf16Be
                                              : InputCode::kUtf8;
  }
  std::size_t mark = 0;
  if (code_ == InputCode::kUtf16Le || code_ == InputCode::kUtf16Be) {
    // The code was chosen from this very mark.
    byte_order_mark_ = count >= 2;
    mark = std::min<std::size_t>(count, 2);
  } else {
    byte_order_mark_ = start == kUtf8Bom;
    mark = byte_order_mark_ ? 3 : 0;
  }
  if (code_ == InputCode::kUtf8 && into == buffer) {
    const std::size_t rest = count - mark;
    if (mark > 0) std::memmove(buffer, buffer + mark, rest);
    // The mark alone so far: the text comes with the next read, or the file is empty.
    return rest > 0 ? rest : file_.Read(buffer, size);
  }
  pending_.assign(into + mark, count - mark);
  return Read(buffer, size);
}

std::size_t InputBytes::ReadUtf8(char* buffer, std::size_t size) {
  if (!pending_.empty()) {
    const std::size_t count = std::min(size, pending_.size());
    std::memcpy(buffer, pending_.data(), count);
    pending_.erase(0, count);
    return count;
  }
  return file_.Read(buffer, size);
}

std::size_t InputBytes::ReadWindows1252(char* buffer, std::size_t size) {
  if (carried_ == carry_.size()) {
    // Each byte becomes at most three UTF-8 bytes.
    raw_.resize(std::max<std::size_t>(size / 3, 256));
    std::size_t count = 0;
    if (!pending_.empty()) {
      count = std::min(raw_.size(), pending_.size());
      std::memcpy(raw_.data(), pending_.data(), count);
      pending_.erase(0, count);
    } else {
      count = file_.Read(raw_.data(), raw_.size());
    }
    carry_.clear();
    carried_ = 0;
    for (const char16_t c : DecodeWindows1252(std::string_view(raw_.data(), count))) {
      json::AppendUtf8(c, carry_);
    }
    if (carry_.empty()) return 0;
  }
  return HandOutCarry(buffer, size);
}

std::size_t InputBytes::Refill(std::size_t want) {
  raw_.resize(want);
  std::size_t count = std::min(raw_.size(), pending_.size());
  std::memcpy(raw_.data(), pending_.data(), count);
  pending_.erase(0, count);
  if (count < raw_.size()) count += file_.Read(raw_.data() + count, raw_.size() - count);
  carry_.clear();
  carried_ = 0;
  return count;
}

std::size_t InputBytes::ReadAnsi(char* buffer, std::size_t size) {
  while (carried_ == carry_.size()) {
    std::size_t count = Refill(std::max<std::size_t>(size / 3, 256));
    if (count == 0) return 0;
    // A lead byte whose second half is in the next block waits for it; at the end it stands alone.
    std::string_view whole(raw_.data(), count);
    const std::size_t tail = AnsiIncompleteTail(whole);
    if (tail > 0 && tail < count) {
      pending_.assign(whole.substr(count - tail));
      whole.remove_suffix(tail);
    }
    Text decoded;
    AppendAnsi(whole, decoded);
    AppendEncodedUtf8(decoded, carry_);
  }
  return HandOutCarry(buffer, size);
}

std::size_t InputBytes::ReadUtf16(char* buffer, std::size_t size) {
  constexpr std::uint32_t kReplacement = 0xFFFD;
  while (carried_ == carry_.size()) {
    // Each 16-bit unit becomes at most three UTF-8 bytes.
    std::size_t count = Refill(std::max<std::size_t>(size / 3 * 2, 512));
    if (count == 0) {
      // The end: a lone first half, or a lone last byte, is not text.
      if (high_surrogate_ != 0) json::AppendUtf8(kReplacement, carry_);
      high_surrogate_ = 0;
      if (carry_.empty()) return 0;
      break;
    }
    const std::size_t whole = count / 2 * 2;
    if (whole < count) pending_.insert(pending_.begin(), raw_[whole]);
    if (whole == 0) {
      // One byte alone: more may follow, or it is the file's odd last byte.
      const std::size_t more = file_.Read(raw_.data(), raw_.size());
      if (more == 0) {
        pending_.clear();
        json::AppendUtf8(kReplacement, carry_);
        break;
      }
      pending_.append(raw_.data(), more);
      continue;
    }
    const bool little = code_ == InputCode::kUtf16Le;
    for (std::size_t i = 0; i < whole; i += 2) {
      const auto lo = static_cast<unsigned char>(raw_[i + (little ? 0 : 1)]);
      const auto hi = static_cast<unsigned char>(raw_[i + (little ? 1 : 0)]);
      const auto unit = static_cast<char16_t>(lo | (hi << 8));
      if (high_surrogate_ != 0) {
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
          json::AppendUtf8(0x10000 + ((high_surrogate_ - 0xD800u) << 10) + (unit - 0xDC00u),
                           carry_);
          high_surrogate_ = 0;
          continue;
        }
        json::AppendUtf8(kReplacement, carry_);
        high_surrogate_ = 0;
      }
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        high_surrogate_ = unit;
      } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
        json::AppendUtf8(kReplacement, carry_);
      } else {
        json::AppendUtf8(unit, carry_);
      }
    }
  }
  return HandOutCarry(buffer, size);
}

std::size_t InputBytes::HandOutCarry(char* buffer, std::size_t size) {
  const std::size_t count = std::min(size, carry_.size() - carried_);
  std::memcpy(buffer, carry_.data() + carried_, count);
  carried_ += count;
  return count;
}

}  // namespace korvalen
