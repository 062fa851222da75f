#include <cstdlib>
#include <new>

#include "platform/memory_advice.h"

namespace korvalen {

// Large pages on Windows need a privilege users do not have; the heap's pages are used as they are.
void AdviseLargePages(void*, std::size_t) {}

void FreeLargePageBlock::operator()(char* block) const { std::free(block); }

LargePageBlock AllocateLargePageBlock(std::size_t bytes) {
  void* block = std::malloc(bytes);
  if (block == nullptr) throw std::bad_alloc();
  return LargePageBlock(static_cast<char*>(block));
}

}  // namespace korvalen
