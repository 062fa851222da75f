// One line as the segment scanner lays it out: 16-bit text, or UTF-8 bytes for compact text read
// from UTF-8. Unlike a string it keeps no terminator and its small appends stay inline; the
// buffer is reused from line to line.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/text.h"

namespace korvalen {

template <class Unit>
class BasicTextLine {
 public:
  using View = std::basic_string_view<Unit>;

  void clear() { size_ = 0; }
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  View view() const { return {data_.get(), size_}; }

  // Room for `more` further units, so that a line's pieces need not grow it one by one.
  void Reserve(std::size_t more) {
    if (capacity_ - size_ < more) Grow(more);
  }

  void append(const Unit* units, std::size_t count) {
    Reserve(count);
    std::copy_n(units, count, data_.get() + size_);
    size_ += count;
  }

  // The sink of the line layout (xml_lines.h).
  void Put(Unit c) {
    Reserve(1);
    data_[size_++] = c;
  }
  void Put(View piece) { append(piece.data(), piece.size()); }
  void Put(std::string_view ascii) requires(!std::is_same_v<Unit, char>) {
    Reserve(ascii.size());
    std::copy(ascii.begin(), ascii.end(), data_.get() + size_);
    size_ += ascii.size();
  }
  // A byte line takes 16-bit text (the names TagStack holds) as UTF-8, a half of a pair without
  // its other half as the three bytes of its own value: decoded one character at a time it comes
  // back as it was.
  void Put(TextView text) requires std::is_same_v<Unit, char> {
    Reserve(3 * text.size());
    char* out = data_.get() + size_;
    char16_t any = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      out[i] = static_cast<char>(text[i]);
      any |= text[i];
    }
    if (any < 0x80) {
      size_ += text.size();
      return;
    }
    took_beyond_ascii_ = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char32_t c = text[i];
      if (c < 0x80) {
        *out++ = static_cast<char>(c);
      } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
      } else if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                 text[i + 1] < 0xE000) {
        const char32_t code = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
      } else {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    size_ = static_cast<std::size_t>(out - data_.get());
  }
  // Whether 16-bit text beyond ASCII was put since the last call.
  bool TookBeyondAscii() requires std::is_same_v<Unit, char> {
    const bool took = took_beyond_ascii_;
    took_beyond_ascii_ = false;
    return took;
  }
  void Fill(std::size_t count, Unit c) {
    Reserve(count);
    std::fill_n(data_.get() + size_, count, c);
    size_ += count;
  }

 private:
  void Grow(std::size_t more) {
    const std::size_t capacity = std::max(size_ + more, 2 * capacity_ + 64);
    std::unique_ptr<Unit[]> data(new Unit[capacity]);
    std::copy_n(data_.get(), size_, data.get());
    data_ = std::move(data);
    capacity_ = capacity;
  }

  std::unique_ptr<Unit[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  bool took_beyond_ascii_ = false;
};

using TextLine = BasicTextLine<char16_t>;
using ByteLine = BasicTextLine<char>;

}  // namespace korvalen
