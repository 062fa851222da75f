// Failures raised by the JSON library, numbered like the product's run-time errors.
#pragma once

#include <string>

namespace korvalen::json {

enum JsonErrorNumber : int {
  kJsonInvalidArgument = 5,
  kJsonOverflow = 6,
  kJsonSubscriptOutOfRange = 9,
  kJsonTypeMismatch = 13,
  kJsonKeyAlreadyPresent = 457,
};

struct JsonError {
  int number;
  std::u16string description;
};

// The library's description of `number`.
std::u16string DescribeJsonError(int number);

// Throws JsonError with the library's description of `number`.
[[noreturn]] void RaiseJsonError(int number);

}  // namespace korvalen::json
