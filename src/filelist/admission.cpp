#include "filelist/admission.h"

#include "platform/runtime_error.h"
#include "platform/windows1252.h"

namespace korvalen {
namespace {

// A text holding an unpaired surrogate has no exact UTF-8 form, so no file can carry its name.
bool HasExactUtf8Form(TextView text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool IsBadFileName(FileSystem& file_system, const Text& path) {
  if (!HasExactUtf8Form(path)) return true;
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
