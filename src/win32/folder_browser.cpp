/*
 * Shows the shell's folder browser and returns the chosen folder as a file-system path, or empty
 * Text when the user cancels or the choice has no path. The prompt and start folder are held in
 * wide strings that live until the modal call returns, because the browser info and the callback
 * point into them. The callback preselects the start folder once the browser reports it is
 * initialized.
 */
#include "win32/folder_browser.h"

#include <string>

#include "platform/win32_text.h"
#include "win32/windows_api.h"

namespace korvalen::win32 {
namespace {

int CALLBACK SelectStartFolder(HWND browser, UINT message, LPARAM, LPARAM start_folder) {
  if (message == BFFM_INITIALIZED && start_folder != 0) {
    SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, start_folder);
  }
  return 0;
}

}  // namespace

Text FolderBrowser::ChooseFolder(const Text& prompt, const Text& start_folder) {
  const std::wstring title = WideOf(prompt);
  const std::wstring start = WideOf(start_folder);
  BROWSEINFOW info{};
  info.hwndOwner = owner_;
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  info.lpfn = SelectStartFolder;
  info.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(start.c_str());
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  if (chosen == nullptr) return {};
  // Long enough for any path the file system allows, not only MAX_PATH.
  std::wstring path(32768, L'\0');
  const bool named =
      SHGetPathFromIDListEx(chosen, path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT);
  // The item list is freed before the result is checked, so it is released on both paths.
  CoTaskMemFree(chosen);
  if (!named) return {};
  path.resize(wcslen(path.c_str()));
  return TextOf(path);
}

}  // namespace korvalen::win32
