// Hints to the system's memory manager; each may do nothing where the system has no such hint.
#pragma once

#include <cstddef>

namespace korvalen {

// The block is read once from end to end: large pages spare most of its page faults.
void AdviseLargePages(void* block, std::size_t bytes);

}  // namespace korvalen
