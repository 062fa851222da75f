// The add-files dialog: the system's file-open dialog with a fixed result buffer.
#pragma once

#include <string>
#include <vector>

#include "platform/file_dialog.h"
#include "win32/windows_api.h"

namespace korvalen::win32 {

// The result buffer's size in characters, as the window's design gives it.
inline constexpr std::size_t kFileDialogBufferSize = 30000;

// "Name|pattern|" pairs as the dialog takes them: NUL-separated, ending in two NULs.
std::wstring DialogFilter(TextView filter);
// The dialog's result buffer as paths: one full path, or a folder followed by names, each of
// which becomes folder "\" name.
std::vector<Text> DialogResultPaths(const wchar_t* result);

class FileDialog final : public korvalen::FileDialog {
 public:
  void SetOwner(HWND owner) { owner_ = owner; }
  // RuntimeError 20476 when the chosen names do not fit into the buffer.
  std::vector<Text> ShowOpen(const FileDialogRequest& request) override;

 private:
  HWND owner_ = nullptr;
};

}  // namespace korvalen::win32
