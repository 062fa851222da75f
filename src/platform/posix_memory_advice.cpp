#include <sys/mman.h>

#include <cstdint>

#include "platform/memory_advice.h"

namespace korvalen {

void AdviseLargePages([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
  if (bytes < 2 * kLarge) return;
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (start + kLarge - 1) & ~(kLarge - 1);
  const std::uintptr_t end = (start + bytes) & ~(kLarge - 1);
  // Offsets into the block keep the pointer's provenance, which a cast back from an integer loses.
  if (end > first)
    (void)madvise(static_cast<char*>(block) + (first - start), end - first, MADV_HUGEPAGE);
#endif
}

}  // namespace korvalen
