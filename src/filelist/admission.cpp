/*
 * Path tests for the adders. IsBadFileName and IsExistingFile turn RuntimeError into an answer,
 * while HasAttributesExactly lets its lookup fail to the caller.
 */
#include "filelist/admission.h"

#include "platform/native_name.h"
#include "platform/runtime_error.h"
#include "platform/windows1252.h"

namespace korvalen {

bool IsBadFileName(FileSystem& file_system, const Text& path) {
  // A path without a native form is rejected without asking the file system.
  if (!HasNativeForm(path)) return true;
  try {
    file_system.Attributes(path);
    return false;
  } catch (const RuntimeError&) {
    return true;
  }
}

bool HasBadCharacters(TextView name) {
  constexpr int kQuestionMark = 63;
  for (const char16_t c : name) {
    int code = Windows1252Code(c);
    if (code < 0) code = kQuestionMark;
    if (code < 32 || (code >= 127 && code <= 159) || code == kQuestionMark) return true;
  }
  return false;
}

bool IsExistingFile(FileSystem& file_system, const Text& path) {
  try {
    return file_system.CanOpenForAttributes(path);
  } catch (const RuntimeError&) {
    return false;
  }
}

bool IsExistingListedFile(FileSystem& file_system, const Text& path, const ListedEntry& entry) {
  // Only the plain case is taken on the listing's word; anything else is asked as before.
  constexpr int kNotAFile = kAttrDirectory | kAttrSystem | kAttrAlias;
  // Accepted on the listing alone only when the archive bit is set and no directory, system or
  // alias bit appears, not even among the unknown bits.
  if ((entry.attributes & kAttrArchive) != 0 &&
      ((entry.attributes | entry.unknown) & kNotAFile) == 0) {
    return true;
  }
  return IsExistingFile(file_system, path);
}

bool HasAttributesExactly(FileSystem& file_system, const Text& path, const ListedEntry& entry,
                          int value) {
  // XOR leaves the bits that differ, and masking out `unknown` ignores those the listing could not
  // report. For example, hidden|archive against kHiddenArchive with unknown 0 gives 0 and returns
  // true at the next line.
  if (((entry.attributes ^ value) & ~entry.unknown) != 0) return false;
  if (entry.unknown == 0) return true;
  // Reached only when some bits are unknown, and then the real attributes decide.
  return file_system.Attributes(path) == value;
}

bool IsTemporaryFileName(TextView name) { return !name.empty() && name.front() == u'~'; }

}  // namespace korvalen
