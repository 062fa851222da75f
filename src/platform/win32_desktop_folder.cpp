/*
 * Asks the shell for the user's desktop folder and returns it as Text without trailing
 * backslashes, or nullopt when the shell gives none.
 */
#include <windows.h>
// After windows.h, which they need.
#include <shlobj.h>

#include "platform/desktop_folder.h"
#include "platform/win32_text.h"

namespace korvalen {

std::optional<Text> ShellDesktopFolder() {
  wchar_t folder[MAX_PATH];
  if (SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, folder) !=
      S_OK) {
    return std::nullopt;
  }
  // Keeping more than three units preserves the backslash of a drive root such as C:\.
  std::wstring path = folder;
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  if (path.empty()) return std::nullopt;
  return TextOf(path);
}

}  // namespace korvalen
