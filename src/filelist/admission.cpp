#include "filelist/admission.h"

#include "platform/native_name.h"
#include "platform/runtime_error.h"
#include "platform/windows1252.h"

namespace korvalen {

bool IsBadFileName(FileSystem& file_system, const Text& path) {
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

bool IsTemporaryFileName(TextView name) { return !name.empty() && name.front() == u'~'; }

}  // namespace korvalen
