/*
 * Keeps UTF-16 text in a malloc'd buffer whose capacity moves only in whole chunks of chunk_size_.
 * Every growing path (TheString, the slow path of Append, Insert) goes through GrowTo, which
 * rounds up and checks kSizeLimit before Resize reallocates, so a refused growth leaves the text
 * as it was. Insert and Remove take 0-based positions, while Find takes and returns 1-based ones,
 * with 0 for no match. HeapMinimize hands back whole spare chunks.
 */
#include "json/string_builder.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "json/json_error.h"

namespace korvalen::json {
namespace {

// A fixed table rather than the C++ locale, so a search gives the same answer everywhere.
char16_t LetterFold(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  // Latin-1 capitals 0xC0-0xDE sit 32 below their small letters; 0xD7, the multiplication sign, is
  // no letter and stays.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130) return u'i';  // capital I with dot above
    if (c == 0x178) return 0xFF;  // capital Y with diaeresis
    // In Latin Extended-A each capital is followed by its small letter: capitals sit at even
    // points up to 0x137 and from 0x14A to 0x177, and at odd ones from 0x139 to 0x148 and 0x179 to
    // 0x17E, e.g. 0x100 gives 0x101 and 0x139 gives 0x13A.
    const bool even_upper = c <= 0x137 || (c >= 0x14A && c <= 0x177);
    const bool odd_upper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((even_upper && c % 2 == 0) || (odd_upper && c % 2 == 1)) {
      return static_cast<char16_t>(c + 1);
    }
    return c;
  }
  // 0x3A2 holds no Greek capital, so it is left alone.
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return static_cast<char16_t>(c + 32);
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 32);
  // Cyrillic 0x400-0x40F fold by 80 to 0x450-0x45F, unlike the basic capitals above them, which
  // fold by 32.
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 80);
  return c;
}

void RefuseNegative(std::int64_t value) {
  if (value < 0) RaiseJsonError(kJsonInvalidArgument);
}

}  // namespace

void cStringBuilder::FreeBuffer::operator()(char16_t* p) const { std::free(p); }

// realloc keeps the old block when it fails, so bad_alloc leaves buffer_ and capacity_ as they
// were. On success the old pointer may already be freed, so it is released before reset and the
// deleter never frees it twice.
void cStringBuilder::Resize(std::int64_t new_capacity) {
  void* resized =
      std::realloc(buffer_.get(), static_cast<std::size_t>(new_capacity) * sizeof(char16_t));
  if (resized == nullptr) throw std::bad_alloc();
  (void)buffer_.release();
  buffer_.reset(static_cast<char16_t*>(resized));
  capacity_ = static_cast<std::int32_t>(new_capacity);
}

void cStringBuilder::SetChunkSize(std::int32_t iChunkSize) {
  if (iChunkSize >= kSizeLimit) RaiseJsonError(kJsonOverflow);
  if (iChunkSize <= 0) RaiseJsonError(kJsonInvalidArgument);
  chunk_size_ = iChunkSize;
}

std::u16string cStringBuilder::toString() const {
  // An empty builder may hold no buffer, so a null pointer never reaches the string constructor.
  if (length_ == 0) return std::u16string();
  return std::u16string(buffer_.get(), static_cast<std::size_t>(length_));
}

void cStringBuilder::TheString(const std::u16string& sThis) {
  if (sThis.empty()) {
    Clear();
    return;
  }
  if (sThis.size() > static_cast<std::size_t>(capacity_)) {
    GrowTo(static_cast<std::int64_t>(std::min<std::size_t>(sThis.size(), kSizeLimit)));
  }
  std::memcpy(buffer_.get(), sThis.data(), sThis.size() * sizeof(char16_t));
  length_ = static_cast<std::int32_t>(sThis.size());
}

void cStringBuilder::Clear() {
  buffer_.reset();
  length_ = 0;
  capacity_ = 0;
}

void cStringBuilder::AppendNL(const std::u16string& sThis) {
  Append(sThis);
  Append(std::u16string_view(u"\r\n"));
}

void cStringBuilder::AppendGrowing(std::u16string_view sThis) {
  // Clamped so that a huge piece still fails the limit check instead of wrapping around.
  const std::int64_t needed =
      length_ + static_cast<std::int64_t>(std::min<std::size_t>(sThis.size(), kSizeLimit));
  GrowTo(needed);
  // The copy comes only after GrowTo has succeeded, so an overflow leaves length_ and the text
  // unchanged.
  std::memcpy(buffer_.get() + length_, sThis.data(), sThis.size() * sizeof(char16_t));
  length_ = static_cast<std::int32_t>(needed);
}

void cStringBuilder::GrowTo(std::int64_t needed) {
  if (needed <= capacity_) return;
  if (needed >= kSizeLimit) RaiseJsonError(kJsonOverflow);
  // Rounds the shortfall up to whole chunks, e.g. capacity 0, chunk 8192, needed 10000: chunks =
  // 18191 / 8192 = 2, giving capacity 16384.
  const std::int64_t chunks = (needed - capacity_ + chunk_size_ - 1) / chunk_size_;
  const std::int64_t new_capacity = capacity_ + chunks * chunk_size_;
  if (new_capacity >= kSizeLimit) RaiseJsonError(kJsonOverflow);
  Resize(new_capacity);
}

void cStringBuilder::Insert(std::int32_t iIndex, const std::u16string& sThis) {
  RefuseNegative(iIndex);
  // An iIndex equal to length_ is allowed and appends at the end.
  if (iIndex > length_) RaiseJsonError(kJsonSubscriptOutOfRange);
  if (sThis.empty()) return;
  const std::int64_t needed =
      length_ + static_cast<std::int64_t>(std::min<std::size_t>(sThis.size(), kSizeLimit));
  GrowTo(needed);
  char16_t* at = buffer_.get() + iIndex;
  // memmove, because the tail moves right within the same buffer and overlaps itself; e.g. length
  // 5, inserting 2 at index 1 moves 4 characters to positions 3 to 6.
  std::memmove(at + sThis.size(), at,
               static_cast<std::size_t>(length_ - iIndex) * sizeof(char16_t));
  // The buffer keeps its length and needs no terminator.
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
  std::memcpy(at, sThis.data(), sThis.size() * sizeof(char16_t));
  length_ = static_cast<std::int32_t>(needed);
}

void cStringBuilder::Remove(std::int32_t iIndex, std::int32_t lLen) {
  RefuseNegative(iIndex);
  RefuseNegative(lLen);
  if (iIndex > length_) RaiseJsonError(kJsonSubscriptOutOfRange);
  // end is computed in 64 bits so iIndex + lLen near the int32 maximum cannot wrap past the check;
  // e.g. length 10, index 3, length 4 gives end 7 and moves 3 characters down.
  const std::int64_t end = static_cast<std::int64_t>(iIndex) + lLen;
  if (end > length_) RaiseJsonError(kJsonSubscriptOutOfRange);
  if (lLen == 0) return;
  char16_t* at = buffer_.get() + iIndex;
  std::memmove(at, at + lLen, static_cast<std::size_t>(length_ - end) * sizeof(char16_t));
  length_ -= lLen;
}

std::int32_t cStringBuilder::Find(std::u16string sToFind, std::int32_t lStartIndex,
                                  CompareMode compare) const {
  // lStartIndex is 1-based and is raised to 1 when below it; a start past the text, e.g. 6 with
  // length 5, finds nothing.
  const std::int64_t start = std::max<std::int32_t>(lStartIndex, 1);
  if (start > length_) return 0;
  const std::u16string_view text(buffer_.get(), static_cast<std::size_t>(length_));
  const std::size_t from = static_cast<std::size_t>(start - 1);
  if (compare == CompareMode::kBinary) {
    const std::size_t found = text.find(sToFind, from);
    return found == std::u16string_view::npos ? 0 : static_cast<std::int32_t>(found + 1);
  }
  // A needle longer than the text would make last wrap below zero.
  if (sToFind.size() > text.size()) return 0;
  // sToFind is taken by value so it can be folded once in place; the text is folded a character at
  // a time at each candidate position.
  for (char16_t& c : sToFind) c = LetterFold(c);
  const std::size_t last = text.size() - sToFind.size();
  for (std::size_t at = from; at <= last; ++at) {
    std::size_t i = 0;
    while (i < sToFind.size() && LetterFold(text[at + i]) == sToFind[i]) ++i;
    if (i == sToFind.size()) return static_cast<std::int32_t>(at + 1);
  }
  return 0;
}

void cStringBuilder::HeapMinimize() {
  const std::int64_t spare = capacity_ - length_;
  // Keeps at most one chunk spare; e.g. capacity 24576, length 100, chunk 8192: spare 24476,
  // chunks = 24475 / 8192 = 2, new capacity 8192.
  if (spare <= chunk_size_) return;
  const std::int64_t chunks = (spare - chunk_size_ + chunk_size_ - 1) / chunk_size_;
  Resize(capacity_ - chunks * chunk_size_);
}

}  // namespace korvalen::json
