#include "platform/memory_advice.h"

namespace korvalen {

// Large pages on Windows need a privilege users do not have; the heap's pages are used as they are.
void AdviseLargePages(void*, std::size_t) {}

}  // namespace korvalen
