/*
 * Opens folders and addresses with the shell's default handling on behalf of the owner window, and
 * shows files in Explorer with them selected. ShowFiles turns the folder and each path into an
 * item ID list, asks Explorer for the selection, and frees every list. When that cannot be done,
 * it falls back to opening the folder.
 */
#include "win32/shell.h"

#include "platform/win32_text.h"
#include "win32/windows_api.h"

namespace korvalen::win32 {

void Shell::OpenFolder(const Text& folder) {
  ShellExecuteW(owner_, nullptr, WideOf(folder).c_str(), nullptr, L"C:\\", SW_SHOW);
}

void Shell::ShowFiles(const Text& folder, const std::vector<Text>& files) {
  PIDLIST_ABSOLUTE folder_item = ILCreateFromPathW(WideOf(folder).c_str());
  std::vector<PIDLIST_ABSOLUTE> items;
  std::vector<PCUITEMID_CHILD> selected;
  for (const Text& file : files) {
    if (PIDLIST_ABSOLUTE item = ILCreateFromPathW(WideOf(file).c_str())) items.push_back(item);
  }
  bool shown = false;
  if (folder_item != nullptr && !items.empty()) {
    // Explorer takes full item names here as well as names relative to the folder.
    for (PIDLIST_ABSOLUTE item : items) selected.push_back(item);
    shown = SUCCEEDED(SHOpenFolderAndSelectItems(folder_item, static_cast<UINT>(selected.size()),
                                                 selected.data(), 0));
  }
  for (PIDLIST_ABSOLUTE item : items) ILFree(item);
  if (folder_item != nullptr) ILFree(folder_item);
  // The fallback covers a folder or files that give no item, an empty file list, and a failed
  // call.
  if (!shown) OpenFolder(folder);
}

void Shell::OpenAddress(const Text& address) {
  ShellExecuteW(owner_, L"open", WideOf(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace korvalen::win32
