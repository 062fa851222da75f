/*
 * Maps failure numbers to the descriptions their reports show, and throws them as RuntimeError
 * values; Raise without a description uses the standard one.
 */
#include "platform/runtime_error.h"

namespace korvalen {

Text StandardDescription(int number) {
  switch (number) {
    case kInvalidArgument:
      return u"Invalid procedure call or argument";
    case kOverflow:
      return u"Overflow";
    case kSubscriptOutOfRange:
      return u"Subscript out of range";
    case kTypeMismatch:
      return u"Type mismatch";
    case kFileNotFound:
      return u"File not found";
    case kPermissionDenied:
      return u"Permission denied";
    case kPathNotFound:
      return u"Path not found";
    case kKeyAlreadyPresent:
      return u"Key is already present";
    case kDialogBufferTooSmall:
      return u"The dialog's result buffer is too small";
    // Numbers without a listed text get a generic one ending in NumberText of the number.
    default:
      return u"Run-time error " + NumberText(number);
  }
}

void Raise(int number) { throw RuntimeError{number, StandardDescription(number)}; }

// The caller's description replaces the standard text and is moved into the thrown error.
void Raise(int number, Text description) { throw RuntimeError{number, std::move(description)}; }

}  // namespace korvalen
