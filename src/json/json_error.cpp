/*
 * Maps JSON error numbers to their descriptions, with a general description for unlisted numbers,
 * and throws JsonError carrying number and description together.
 */
#include "json/json_error.h"

namespace korvalen::json {
std::u16string DescribeJsonError(int number) {
  switch (number) {
    case kJsonInvalidArgument:
      return u"Invalid procedure call or argument";
    case kJsonOverflow:
      return u"Overflow";
    case kJsonSubscriptOutOfRange:
      return u"Subscript out of range";
    case kJsonTypeMismatch:
      return u"Type mismatch";
    case kJsonKeyAlreadyPresent:
      return u"Key is already present";
    default:
      return u"Invalid JSON operation";
  }
}

void RaiseJsonError(int number) { throw JsonError{number, DescribeJsonError(number)}; }

}  // namespace korvalen::json
