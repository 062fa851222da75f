#include "convert/input_bytes.h"

#include <algorithm>
#include <cstring>

#include "json/utf8.h"
#include "platform/windows1252.h"

namespace korvalen {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace

std::size_t InputBytes::Read(char* buffer, std::size_t size) {
  if (!started_) {
    started_ = true;
    // A short read must not hide the mark: gather up to three bytes first.
    char head[3];
    std::size_t count = 0;
    while (count < 3) {
      const std::size_t got = file_.Read(head + count, 3 - count);
      if (got == 0) break;
      count += got;
    }
    const std::string_view start(head, count);
    byte_order_mark_ = start == kUtf8Bom;
    if (!byte_order_mark_) pending_.assign(start);
  }
  return code_ == InputCode::kUtf8 ? ReadUtf8(buffer, size) : ReadWindows1252(buffer, size);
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
  const std::size_t count = std::min(size, carry_.size() - carried_);
  std::memcpy(buffer, carry_.data() + carried_, count);
  carried_ += count;
  return count;
}

}  // namespace korvalen
