// cStringBuilder: a text buffer that grows by whole chunks, never by doubling.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace korvalen::json {

enum class CompareMode : int { kBinary = 0, kText = 1 };

class cStringBuilder {
 public:
  static constexpr std::int32_t kDefaultChunkSize = 8192;
  static constexpr std::int32_t kSizeLimit = 1 << 30;  // characters; no size may reach it

  std::int32_t Length() const { return length_; }
  std::int32_t Capacity() const { return capacity_; }
  std::int32_t ChunkSize() const { return chunk_size_; }
  // JsonError 6 for 2^30 or more, 5 for 0 or below; the step is then unchanged.
  void SetChunkSize(std::int32_t iChunkSize);

  std::u16string toString() const;
  // An empty text drops the storage like Clear; a shorter one keeps the capacity.
  void TheString(const std::u16string& sThis);
  void Clear();

  // Every growth below raises JsonError 6 when the text or the capacity would reach
  // kSizeLimit; the builder is then unchanged.
  void AppendNL(const std::u16string& sThis);
  void Append(const std::u16string& sThis) { Append(std::u16string_view(sThis)); }
  void Append(std::u16string_view sThis);
  void Append(const char16_t* sThis) { Append(std::u16string_view(sThis)); }
  void Append(char16_t c);
  // NOLINTNEXTLINE(performance-unnecessary-value-param): the by-value form is the point
  void AppendByVal(std::u16string sThis) { Append(sThis); }
  // JsonError 9 when iIndex > Length, 5 when negative; nothing changes then.
  void Insert(std::int32_t iIndex, const std::u16string& sThis);
  // NOLINTNEXTLINE(performance-unnecessary-value-param): the by-value form is the point
  void InsertByVal(std::int32_t iIndex, std::u16string sThis) { Insert(iIndex, sThis); }
  // JsonError 5 when iIndex or lLen is negative, 9 when the range passes Length.
  void Remove(std::int32_t iIndex, std::int32_t lLen);
  // 1-based position of the first match at or after lStartIndex (1 when below 1), or 0.
  // An empty sToFind is found at the start position while that lies within the text.
  // kText folds upper-case letters of ASCII, Latin-1, Latin Extended-A, basic Greek and
  // Cyrillic to lower case by a fixed table, the same in every locale.
  std::int32_t Find(std::u16string sToFind, std::int32_t lStartIndex, CompareMode compare) const;
  // Leaves at most one chunk of spare room.
  void HeapMinimize();

  // The buffer is a plain array addressed by pointer offsets on a flat address space, so
  // the segmented platform's "address sum" helper has no counterpart here.

 private:
  // Grows to at least `needed` characters by whole chunks, keeping the text.
  void GrowTo(std::int64_t needed);
  void Resize(std::int64_t new_capacity);
  void AppendGrowing(std::u16string_view sThis);

  struct FreeBuffer {
    void operator()(char16_t* p) const;
  };
  // Held through malloc so that growth can extend the block in place with realloc.
  std::unique_ptr<char16_t, FreeBuffer> buffer_;
  std::int32_t length_ = 0;
  std::int32_t capacity_ = 0;
  std::int32_t chunk_size_ = kDefaultChunkSize;
};

// The reader and the writer append piece by piece: the common case, a copy into spare room,
// stays inline.
inline void cStringBuilder::Append(std::u16string_view sThis) {
  const std::size_t n = sThis.size();
  if (n <= static_cast<std::size_t>(capacity_ - length_)) {
    if (n != 0) std::memcpy(buffer_.get() + length_, sThis.data(), n * sizeof(char16_t));
    length_ += static_cast<std::int32_t>(n);
    return;
  }
  AppendGrowing(sThis);
}

inline void cStringBuilder::Append(char16_t c) {
  if (length_ < capacity_) {
    buffer_.get()[length_++] = c;
    return;
  }
  AppendGrowing(std::u16string_view(&c, 1));
}

}  // namespace korvalen::json
