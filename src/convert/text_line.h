// One line of 16-bit text as the segment scanner lays it out. Unlike a string it keeps no
// terminator and its small appends stay inline; the buffer is reused from line to line.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/text.h"

namespace korvalen {

class TextLine {
 public:
  void clear() { size_ = 0; }
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  TextView view() const { return {data_.get(), size_}; }

  // Room for `more` further units, so that a line's pieces need not grow it one by one.
  void Reserve(std::size_t more) {
    if (capacity_ - size_ < more) Grow(more);
  }

  void append(const char16_t* units, std::size_t count) {
    Reserve(count);
    std::copy_n(units, count, data_.get() + size_);
    size_ += count;
  }

  // The sink of the line layout (xml_lines.h).
  void Put(char16_t c) {
    Reserve(1);
    data_[size_++] = c;
  }
  void Put(TextView piece) { append(piece.data(), piece.size()); }
  void Put(std::string_view ascii) {
    Reserve(ascii.size());
    std::copy(ascii.begin(), ascii.end(), data_.get() + size_);
    size_ += ascii.size();
  }
  void Fill(std::size_t count, char16_t c) {
    Reserve(count);
    std::fill_n(data_.get() + size_, count, c);
    size_ += count;
  }

 private:
  void Grow(std::size_t more) {
    const std::size_t capacity = std::max(size_ + more, 2 * capacity_ + 64);
    std::unique_ptr<char16_t[]> data(new char16_t[capacity]);
    std::copy_n(data_.get(), size_, data.get());
    data_ = std::move(data);
    capacity_ = capacity;
  }

  std::unique_ptr<char16_t[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace korvalen
