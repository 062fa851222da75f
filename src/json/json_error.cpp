#include "json/json_error.h"

namespace korvalen::json {
namespace {

std::u16string Describe(int number) {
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

}  // namespace

void RaiseJsonError(int number) { throw JsonError{number, Describe(number)}; }

}  // namespace korvalen::json
