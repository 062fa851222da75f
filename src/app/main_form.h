// The main window's logic: one method per event of Form1 and its controls, each named after
// the control and the event, plus the operations those events run.
#pragma once

#include <vector>

#include "app/form_view.h"
#include "app/product_files.h"
#include "app/reporting_settings_store.h"
#include "convert/conversion_run.h"
#include "convert/paths.h"
#include "filelist/file_list.h"
#include "filelist/list_moves.h"
#include "platform/clock.h"
#include "platform/error_trap.h"
#include "platform/file_dialog.h"
#include "platform/file_system.h"
#include "platform/folder_browser.h"
#include "platform/settings_store.h"
#include "platform/shell.h"
#include "platform/text.h"

namespace korvalen {

inline constexpr TextView kProductName = u"Korvalen";
inline constexpr TextView kMakerSiteAddress = u"https://korvalen.example/";
inline constexpr TextView kListColumnHeader = u"JSON File(s)";
inline constexpr int kListColumnTwips = 7000;
inline constexpr TextView kOpenSamplesQuestion =
    u"Would you like this software to open the folder where these sample files are stored "
    u"(so that you can view them before working with them)?";

// Files beside the executable, appended to its folder as they are (or to the installed data
// folder, see ProductFiles).
inline constexpr TextView kSkinFile = u"/x/o.cjs";
inline constexpr TextView kHandCursorFile = u"/HAND-M.CUR";
inline constexpr TextView kDragPointerFile = u"/drag.ico";
inline constexpr TextView kSamplesFolder = u"/Samples";

inline constexpr TextView kFormLoadLocation = u"in Tindrel2021/08/31.Form1.Form_Load ";
inline constexpr TextView kBrowseOutputFolderLocation =
    u"in Tindrel2021/08/31.Form1.PushButton1_Click ";
inline constexpr TextView kHelpLocation = u"in Tindrel2021/08/31.Form1.PushButton2_Click ";
inline constexpr TextView kSamplesLocation = u"in Tindrel2021/08/31.Form1.PushButton5_Click ";

// The start-up statements, in the order they run, with the labels their reports name.
enum FormLoadLabel : int {
  kLabelApplySkin = 100,
  kLabelCaptionIconTitle = 102,
  kLabelHandCursorTest = 104,
  kLabelLoadHandCursor = 106,
  kLabelMakerSite = 108,
  kLabelRecordSamples = 110,
  kLabelRecordSamplesAgain = 130,
  kLabelListColumn = 132,
  kLabelListColumnWidth = 134,
  kLabelRestoreText1 = 136,
  kLabelRestoreText2 = 138,
  kLabelRestoreText3 = 140,
  kLabelRestoreCheck1 = 142,
  kLabelRestoreOption1 = 144,
  kLabelRestoreOption2 = 146,
  kLabelOption1Test = 148,
  kLabelEnableFrame3 = 150,
  kLabelDisableFrame3 = 152,
  kLabelRestoreFormat = 154,
};

// The outside world as the main window reaches it. `executable_folder` has no trailing "/".
struct MainFormServices {
  FileSystem& file_system;
  SettingsStore& settings;
  FileDialog& file_dialog;
  FolderBrowser& folder_browser;
  Shell& shell;
  Clock& clock;
  Random& random;
  DesktopLookup desktop;
  Text executable_folder;
};

// The application title derived from a product name: the name loses its last word, and
// further words while it is longer than 40 characters. A name without a blank stays whole.
Text ApplicationTitleFor(TextView product_name);

class MainForm {
 public:
  MainForm(FormView& view, MainFormServices services);
  MainForm(const MainForm&) = delete;
  MainForm& operator=(const MainForm&) = delete;

  // Start-up and shutdown.
  void Form_Load();
  void Form_Unload();

  // Start Converting.
  void PushButton7_Click();

  // The file list and the ways of filling, emptying and ordering it.
  void PushButton8_Click();
  void PushButton9_Click();
  // The effect a drag over the list may have: 0 when it carries no file list.
  int ListView1_OLEDragOver(bool offers_file_list, int proposed_effect);
  void ListView1_OLEDragDrop(const std::vector<Text>& paths);
  // "Open with": the files and folders named on the command line are dropped on the list. A
  // drop carries full paths, so a relative one is taken from `working_folder` first.
  void OpenCommandLinePaths(const std::vector<Text>& arguments, const Text& working_folder);
  void ListView1_DblClick();
  void ListView1_KeyDown(int key_code, int shift);
  void PushButton4_Click();
  void ListView1_MouseDown(int button, int shift, int x, int y);
  void ListView1_ItemClick(int position);
  void ListView1_MouseMove(int button, int shift, int x, int y);
  void ListView1_MouseUp(int button, int shift, int x, int y);

  // Output options: every change is stored at once.
  void Text1_Change();
  void Text2_Change();
  void Text3_Change();
  void Check1_Click();
  void Option1_Click();
  void Option2_Click();
  void Combo1_Click();
  void PushButton1_Click();

  // Sample files and help.
  void PushButton5_Click();
  void PushButton2_Click();

  // Pointer feedback: a hand over the push buttons, the default pointer over the surfaces.
  void PushButton1_MouseMove();
  void PushButton2_MouseMove();
  void PushButton4_MouseMove();
  void PushButton5_MouseMove();
  void PushButton7_MouseMove();
  void PushButton8_MouseMove();
  void PushButton9_MouseMove();
  void Form1_MouseMove();
  void Frame1_MouseMove();
  void Frame2_MouseMove();
  void Frame3_MouseMove();
  void Frame4_MouseMove();
  void Frame5_MouseMove();
  void Text1_MouseMove();
  void Text2_MouseMove();
  void Text3_MouseMove();
  void Check1_MouseMove();

  // The operations the events run. Those without a trap of their own let RuntimeError pass to
  // the caller's trap.
  void UpdateOutputMode();
  // Enables the tag boxes and the TAB check box as the chosen format uses them.
  void UpdateFormatOptions();
  void BrowseOutputFolder();
  // Restores the options under the start-up trap, one labelled step each (136 to 154).
  void RestoreOutputOptions(ErrorTrap& trap);
  void RecordSampleList();
  void AddSampleFiles();
  bool ListContainsPath(const Text& path) const;
  void ShowHelp();
  void ShowHandPointer();
  void ShowDefaultPointer();
  void ApplySkin();
  void LoadHandCursor();
  void SetApplicationTitle();
  void OpenMakerSiteAtRandom();

  FileList& file_list() { return file_list_; }
  const Text& application_title() const { return application_title_; }
  Converter& converter() { return converter_; }

 private:
  // The executable's folder, or the installed data folder, with `name` appended as it is.
  Text BesideExecutable(TextView name) const;
  Text SamplesFolder() const;

  FormView& view_;
  MainFormServices services_;
  ReportingSettingsStore settings_;
  ProductFiles product_files_;
  FileList file_list_;
  Converter converter_;
  EntryMover mover_;
  Text application_title_{kProductName};
  Text last_output_folder_;  // LastOutputFolder: reloaded from the store before every browse
};

}  // namespace korvalen
