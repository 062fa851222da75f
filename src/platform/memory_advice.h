// Hints to the system's memory manager; each may do nothing where the system has no such hint.
#pragma once

#include <cstddef>
#include <memory>

namespace korvalen {

// The block is read once from end to end: large pages spare most of its page faults.
void AdviseLargePages(void* block, std::size_t bytes);

struct FreeLargePageBlock {
  void operator()(char* block) const;
};
using LargePageBlock = std::unique_ptr<char[], FreeLargePageBlock>;

// Memory for a buffer of a megabyte or more that is filled and emptied over and over (a reader's
// or a writer's block): on large pages where the system gives them for the asking, since every
// small page the processor looks up again costs time; from the heap otherwise. Not zero-filled;
// throws std::bad_alloc.
LargePageBlock AllocateLargePageBlock(std::size_t bytes);

}  // namespace korvalen
