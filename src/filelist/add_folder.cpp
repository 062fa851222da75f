/*
 * Lets the user pick a folder and adds the JSON files of its whole tree. The browser starts at the
 * LastFolder setting, which is updated only after a choice is made. The hourglass shows during the
 * scan. Each step runs under trap.Step with its label. HourglassGuard restores the default pointer
 * if a step unwinds between setting the hourglass and the final pointer step.
 */
#include "filelist/add_folder.h"

#include "convert/paths.h"
#include "platform/path_style.h"

namespace korvalen {
namespace {

// Puts the default pointer back when an unwinding failure skips the last step.
class HourglassGuard {
 public:
  explicit HourglassGuard(WindowServices& window) : window_(window) {}
  ~HourglassGuard() {
    // After Disarm, step 112 alone resets the pointer, so the guard does not do it a second time.
    if (!armed_) return;
    try {
      window_.SetPointer(WindowPointer::kDefault);
    } catch (...) {
      // Already unwinding; the window is going away.
    }
  }
  void Disarm() { armed_ = false; }

 private:
  WindowServices& window_;
  bool armed_ = true;
};

}  // namespace

Text BrowseForFolder(FolderBrowser& browser, FileSystem& file_system, const Text& prompt,
                     const Text& start_folder) {
  // A start folder that no longer exists becomes empty text.
  const Text start = FolderExists(file_system, start_folder) ? start_folder : Text();
  Text chosen = browser.ChooseFolder(prompt, start);
  // Keeps the text before the first NUL. With no NUL, find gives npos and the whole text stays.
  chosen = chosen.substr(0, chosen.find(u'\0'));
  // A path at or past kFolderPathLimit is treated the same as a cancel.
  if (chosen.size() >= kFolderPathLimit) return Text();
  return chosen;
}

void AddJsonFilesOfTree(FileList& list, const Text& folder, FileSystem& file_system,
                        WindowServices& window, ErrorTrap& trap, SkippedFolders& skipped) {
  FolderList folders{folder};
  FolderListings listings;
  trap.Step(
      108, [&] { GetSubDirectories2016(folders, true, file_system, window, &skipped, &listings); });
  trap.Step(110, [&] { AddFilesOfFolders(list, file_system, folders, u"*.json", &listings); });
}

void AddFolderTree(FileList& list, FolderBrowser& browser, SettingsStore& settings,
                   FileSystem& file_system, WindowServices& window) {
  ErrorTrap trap(window, Text(kAddFolderLocation));
  Text last_folder;
  trap.Step(100, [&] { last_folder = ReadSetting(settings, kLastFolderSetting); });
  Text chosen;
  trap.Step(102, [&] {
    chosen = BrowseForFolder(browser, file_system, Text(kSelectFolderPrompt), last_folder);
  });
  // On cancel, the setting is not written.
  if (chosen.empty()) return;
  trap.Step(104, [&] { WriteSetting(settings, kLastFolderSetting, chosen); });

  trap.Step(106, [&] { window.SetPointer(WindowPointer::kHourglass); });
  HourglassGuard guard(window);
  SkippedFolders skipped;
  // The separator is appended because AddJsonFilesOfTree expects a folder path ending with one.
  AddJsonFilesOfTree(list, chosen + kNativeSeparator, file_system, window, trap, skipped);
  guard.Disarm();
  trap.Step(112, [&] { window.SetPointer(WindowPointer::kDefault); });
  if (!skipped.empty()) trap.Step(114, [&] { window.ShowMessage(SkippedFoldersMessage(skipped)); });
}

}  // namespace korvalen
