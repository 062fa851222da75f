// Why the strict reader refused its input, and where.
#pragma once

#include <cstdint>
#include <string>

namespace korvalen::json {

enum class StrictErrorKind {
  kSyntax,
  kIllFormedUtf8,  // a string held bytes that are not UTF-8: the input may be in another code
};

struct StrictError {
  StrictErrorKind kind;
  std::uint64_t line;    // from 1
  std::uint64_t column;  // from 1, in characters
  std::string expected;  // what the reader wanted there, e.g. "expected ',' or '}'"

  // "line 3, column 17: expected ',' or '}'"
  std::string Describe() const;
};

}  // namespace korvalen::json
