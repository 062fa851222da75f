// One pass over a file's bytes that tells whether they are UTF-8 and how long their text is.
#pragma once

#include <cstddef>
#include <string_view>

namespace korvalen {

struct Utf8Scan {
  bool valid = true;      // every byte belongs to a valid, shortest-form sequence
  bool high = false;      // at least one byte above 0x7F
  std::size_t units = 0;  // the 16-bit units the bytes decode to; only set when valid
};

// Sixteen bytes a step where the processor has SSSE3, one sequence a step elsewhere.
Utf8Scan ScanUtf8(std::string_view bytes);

// One sequence a step on every target; ScanUtf8 gives the same answer.
Utf8Scan ScanUtf8Scalar(std::string_view bytes);

// The index of the first byte above 0x7F at or after `from`, or the size; eight bytes a step,
// as most input is ASCII.
std::size_t AsciiRunEnd(std::string_view bytes, std::size_t from);

}  // namespace korvalen
