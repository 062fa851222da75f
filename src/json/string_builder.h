// cStringBuilder: a text buffer that grows by whole chunks, never by doubling.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvalen::json {

enum class CompareMode : int { kBinary = 0, kText = 1 };

class cStringBuilder {
 public:
  static constexpr std::int32_t kDefaultChunkSize = 8192;
  static constexpr std::int32_t kSizeLimit = 1 << 30;  // characters; no size may reach it

  std::int32_t Length() const;
  std::int32_t Capacity() const;
  std::int32_t ChunkSize() const;
  // JsonError 6 for 2^30 or more, 5 for 0 or below; the step is then unchanged.
  void SetChunkSize(std::int32_t iChunkSize);

  std::u16string toString() const;
  void TheString(const std::u16string& sThis);
  void Clear();

  void AppendNL(const std::u16string& sThis);
  void Append(const std::u16string& sThis);
  void Append(std::u16string_view sThis);
  void AppendByVal(std::u16string sThis);
  // JsonError 9 when iIndex > Length, 5 when negative; nothing changes then.
  void Insert(std::int32_t iIndex, const std::u16string& sThis);
  void InsertByVal(std::int32_t iIndex, std::u16string sThis);
  void Remove(std::int32_t iIndex, std::int32_t lLen);
  std::int32_t Find(std::u16string sToFind, std::int32_t lStartIndex, CompareMode compare) const;
  void HeapMinimize();
};

}  // namespace korvalen::json
