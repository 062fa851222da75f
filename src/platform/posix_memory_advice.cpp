#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/memory_advice.h"

namespace korvalen {
namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

}  // namespace

void AdviseLargePages([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  if (bytes < 2 * kLargePage) return;
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t end = (start + bytes) & ~(kLargePage - 1);
  // Offsets into the block keep the pointer's provenance, which a cast back from an integer loses.
  if (end > first)
    (void)madvise(static_cast<char*>(block) + (first - start), end - first, MADV_HUGEPAGE);
#endif
}

void FreeLargePageBlock::operator()(char* block) const { std::free(block); }

LargePageBlock AllocateLargePageBlock(std::size_t bytes) {
  void* block = nullptr;
#ifdef MADV_HUGEPAGE
  if (bytes >= kLargePage / 2) {
    // A whole number of aligned large pages: a megabyte and a bit takes two megabytes.
    const std::size_t rounded = (bytes + kLargePage - 1) & ~(kLargePage - 1);
    block = std::aligned_alloc(kLargePage, rounded);
    if (block != nullptr) (void)madvise(block, rounded, MADV_HUGEPAGE);
  }
#endif
  if (block == nullptr) block = std::malloc(bytes);
  if (block == nullptr) throw std::bad_alloc();
  return LargePageBlock(static_cast<char*>(block));
}

}  // namespace korvalen
