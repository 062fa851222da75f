/*
 * Shows the Open file dialog and converts its inputs and results to and from the forms
 * GetOpenFileNameW uses. A "|"-separated filter becomes a NUL-separated list, and the returned
 * buffer becomes either one path or a folder joined with each selected name. Cancelling gives no
 * paths, and other failures raise runtime errors.
 */
#include "win32/file_dialog.h"

#include <algorithm>

#include "platform/runtime_error.h"
#include "platform/win32_text.h"
#include "win32/windows_api.h"

namespace korvalen::win32 {

std::wstring DialogFilter(TextView filter) {
  std::wstring result = WideOf(filter);
  std::replace(result.begin(), result.end(), L'|', L'\0');
  // Every pair must end in a NUL, and the list in one more.
  if (result.empty() || result.back() != L'\0') result.push_back(L'\0');
  result.push_back(L'\0');
  return result;
}

std::vector<Text> DialogResultPaths(const wchar_t* result) {
  std::vector<std::wstring> parts;
  // Each part starts just past the previous part's NUL, and the scan stops at the empty string
  // that ends the list.
  for (const wchar_t* part = result; *part != L'\0'; part += parts.back().size() + 1) {
    parts.emplace_back(part);
  }
  // A single part is one full path; several parts mean a folder followed by the names chosen in
  // it.
  if (parts.size() <= 1) {
    std::vector<Text> paths;
    for (const std::wstring& part : parts) paths.push_back(TextOf(part));
    return paths;
  }
  std::vector<Text> paths;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    // For example, the parts C:\dir, a.txt and b.txt give C:\dir\a.txt and C:\dir\b.txt.
    paths.push_back(TextOf(parts[0]) + u"\\" + TextOf(parts[i]));
  }
  return paths;
}

std::vector<Text> FileDialog::ShowOpen(const FileDialogRequest& request) {
  std::wstring buffer(kFileDialogBufferSize, L'\0');
  const std::wstring name = WideOf(request.file_name);
  // The initial name is copied in, cut short if needed so that at least one NUL stays at the
  // buffer's end.
  std::copy_n(name.begin(), std::min(name.size(), buffer.size() - 1), buffer.begin());
  const std::wstring filter = DialogFilter(request.filter);
  const std::wstring title = WideOf(request.title);

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner_;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = static_cast<DWORD>(buffer.size());
  dialog.lpstrTitle = title.c_str();
  // Neither the file nor its folder need exist: a typed name comes back as it is.
  dialog.Flags = OFN_EXPLORER | OFN_LONGNAMES | OFN_READONLY |
                 (request.multiple_selection ? OFN_ALLOWMULTISELECT : 0);
  if (GetOpenFileNameW(&dialog)) return DialogResultPaths(buffer.c_str());

  const DWORD error = CommDlgExtendedError();
  // CommDlgExtendedError returns 0 when the user closed the dialog without choosing a file.
  if (error == 0) return {};  // cancelled
  if (error == FNERR_BUFFERTOOSMALL) Raise(kDialogBufferTooSmall);
  Raise(kInvalidArgument,
        u"The file dialog failed (" + TextFromAscii(std::to_string(error)) + u")");
}

}  // namespace korvalen::win32
