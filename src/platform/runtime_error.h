// The failures that the product's error reports name, by number and description.
#pragma once

#include "platform/text.h"

namespace korvalen {

enum ErrorNumber : int {
  kInvalidArgument = 5,
  kOverflow = 6,
  kSubscriptOutOfRange = 9,
  kTypeMismatch = 13,
  kFileNotFound = 53,
  kPermissionDenied = 70,
  kPathNotFound = 76,
  kKeyAlreadyPresent = 457,
  kDialogBufferTooSmall = 20476,
};

// What a failing statement throws: the number and description the report shows.
struct RuntimeError {
  int number;
  Text description;
};

// Our description of a failure number; a generic text for numbers not listed above.
Text StandardDescription(int number);

[[noreturn]] void Raise(int number);
[[noreturn]] void Raise(int number, Text description);

}  // namespace korvalen
