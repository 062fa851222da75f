/*
 * Formats a strict reader's error as its line, column and expectation.
 */
#include "json/strict_error.h"

namespace korvalen::json {

std::string StrictError::Describe() const {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + expected;
}

}  // namespace korvalen::json
