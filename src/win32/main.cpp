// korvalen.exe: the native window over MainForm.
#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "convert/paths.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/win32_registry_settings_store.h"
#include "platform/win32_text.h"
#include "win32/file_dialog.h"
#include "win32/folder_browser.h"
#include "win32/main_window.h"
#include "win32/message_boxes.h"
#include "win32/shell.h"
#include "win32/windows_api.h"

namespace {

using korvalen::Text;

// The folder the executable lies in, without a trailing "\".
Text ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  // GetModuleFileNameW returns the full buffer size when the path is truncated, so a length below
  // the size means the whole path fit; otherwise the buffer doubles and the call repeats.
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  // Either kind of slash ends the folder; with neither, the folder is empty Text.
  const std::size_t separator = path.find_last_of(L"\\/");
  return korvalen::TextOf(separator == std::wstring::npos ? std::wstring()
                                                          : path.substr(0, separator));
}

Text CurrentFolder() {
  // Asked with size 0, the call gives the length including the terminator; the second call returns
  // the length without it, which trims the trailing NUL.
  std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
  folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
  return korvalen::TextOf(folder);
}

// "korvalen.exe FILE...", as "Open with" starts it: the files and folders to add.
std::vector<Text> CommandLinePaths() {
  std::vector<Text> paths;
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return paths;
  // Argument 0 is the program itself and is skipped.
  for (int i = 1; i < count; ++i) paths.push_back(korvalen::TextOf(arguments[i]));
  LocalFree(arguments);
  return paths;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
  // The folder browser's new style needs OLE on this thread.
  const HRESULT ole = OleInitialize(nullptr);
  // The list view, progress bar and other control classes are registered before MainWindow's
  // constructor creates its controls.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS |
                                                     ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);

  korvalen::win32::MessageBoxes messages;
  korvalen::win32::FileDialog file_dialog;
  korvalen::win32::FolderBrowser folder_browser;
  korvalen::win32::Shell shell;
  korvalen::RegistrySettingsStore settings;
  {
    // The form owns the file list the window follows, so the window lets go of both first.
    auto window = std::make_unique<korvalen::win32::MainWindow>(instance, messages);
    auto form = std::make_unique<korvalen::MainForm>(
        *window, korvalen::MainFormServices{korvalen::NativeFileSystem(), settings, file_dialog,
                                            folder_browser, shell, korvalen::SystemClock(),
                                            korvalen::SystemRandom(),
                                            korvalen::SystemDesktopLookup(), ExecutableFolder()});
    // The handler and the owners are set once both objects exist: the form takes the window as its
    // view, and the dialogs take the window's handle as their owner.
    window->SetHandler(form.get());
    messages.SetOwner(window->hwnd());
    file_dialog.SetOwner(window->hwnd());
    folder_browser.SetOwner(window->hwnd());
    shell.SetOwner(window->hwnd());

    window->Load(show_command);
    // Form_Load can end the run; in that case neither the command-line paths nor the message loop
    // are processed.
    if (!window->ended()) {
      const std::vector<Text> paths = CommandLinePaths();
      if (!paths.empty()) window->OpenCommandLinePaths(paths, CurrentFolder());
      window->RunMessageLoop();
    }
    // Clearing the handler first means events raised during teardown are dropped rather than sent
    // to a form that is being destroyed.
    window->SetHandler(nullptr);
    window->DetachFileList();
    form.reset();
    window.reset();
  }
  // OLE is uninitialized only if its initialization succeeded, and only after every window is
  // gone.
  if (SUCCEEDED(ole)) OleUninitialize();
  return 0;
}
