// Form1 in Win32 controls. It shows what MainForm sets through FormView and forwards each of its
// controls' events to the MainForm handler of the same name; it decides nothing itself.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "app/form_view.h"
#include "app/main_form.h"
#include "win32/list_control.h"
#include "win32/message_boxes.h"
#include "win32/windows_api.h"

namespace korvalen::win32 {

// The controls' identifiers, also their WM_COMMAND numbers.
enum ControlId : int {
  kListView1 = 100,
  kPushButton1,
  kPushButton2,
  kPushButton4,
  kPushButton5,
  kPushButton7,
  kPushButton8,
  kPushButton9,
  kFrame1,
  kFrame2,
  kFrame4,
  kFrame5,
  kFrame6,
  kOption1,
  kOption2,
  kText1,
  kText2,
  kText3,
  kCheck1,
  kCombo1,
  kProgressBar1,
};

class MainWindow final : public FormView {
 public:
  MainWindow(HINSTANCE instance, MessageBoxes& messages);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  // Events reach `form` from now on; until then they are dropped.
  void SetHandler(MainForm* form) { form_ = form; }
  void DetachFileList();
  // Start-up: Form_Load, then the window is shown.
  void Load(int show_command);
  // The files and folders named on the command line, dropped on the list.
  void OpenCommandLinePaths(const std::vector<Text>& paths, const Text& working_folder);
  // True once the run has ended (the window was closed).
  bool ended() const { return ended_; }
  // Dispatches messages until the window is closed.
  void RunMessageLoop();

  // FormView
  void AttachFileList(FileList& list) override;
  void SetText1Text(const Text& text) override;
  void SetText2Text(const Text& text) override;
  void SetText3Text(const Text& text) override;
  int Check1Value() override;
  void SetCheck1Value(int value) override;
  void SetOption1Selected(bool selected) override;
  void SetOption2Selected(bool selected) override;
  void SetFrame3Enabled(bool enabled) override;
  Text Combo1Text() override;
  void SetCombo1Text(const Text& text) override;
  void SetFrame5Enabled(bool enabled) override;
  void SetFrame4Enabled(bool enabled) override;
  void SetCheck1Enabled(bool enabled) override;
  void SetCaption(const Text& caption) override;
  void ShowApplicationIcon() override;
  void SetApplicationTitle(const Text& title) override { application_title_ = title; }
  void SetBackgroundColour(Surface surface, std::uint32_t colour) override;
  void ApplyStyleSheet(const Text& style_sheet) override;
  void LoadCustomPointer(const Text& path) override;
  void AddListColumn(const Text& header) override { list_.AddColumn(header); }
  void SetListColumnWidth(int twips) override;
  bool AskYesNo(const Text& question) override;
  void EndRun() override;

  // ConversionView
  int EntryCount() override;
  Text EntryText(int position) override;
  Text Text1Text() override { return ControlText(kText1); }
  bool Option1Selected() override;
  bool Option2Selected() override;
  Text Text2Text() override { return ControlText(kText2); }
  Text Text3Text() override { return ControlText(kText3); }
  bool Check1Ticked() override { return Check1Value() == 1; }
  void SetProgressValue(int percent) override;
  void SetProgressCaption(const Text& caption) override;

  // WindowServices, ErrorReporter, EventPump
  void ShowMessage(const Text& text) override;
  WindowPointer Pointer() const override { return pointer_; }
  void SetPointer(WindowPointer pointer) override;
  void ShowErrorReport(const Text& report) override { messages_.ShowErrorReport(report); }
  // Never blocks; throws ShutdownRequested once the window has been closed.
  void ProcessPendingEvents() override;

  // ListView
  void EnsureEntryVisible(int position) override { list_.EnsureEntryVisible(position); }
  std::optional<int> EntryAt(int x, int y) const override { return list_.EntryAt(x, y); }
  int ClientHeight() const override { return list_.ClientHeight(); }
  int RowHeight() const override { return list_.RowHeight(); }
  void SetListPointer(ListPointer pointer) override;
  bool SetListPointerPicture(const Text& picture_file) override;
  // The list never starts a drag of its own: its presses are handled here.
  void SetDragOutManual() override {}

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                      UINT_PTR id, DWORD_PTR self);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleControlMessage(HWND control, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleListMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void HandleCommand(int id, int code);
  void HandleDrop(HDROP drop);
  bool SetCursorFor(HWND over);
  void RefreshPointer();
  void PaintProgressBar(HWND bar);
  void FormMouseMove(int x, int y);

  void CreateControls();
  // The parts of CreateControls: the controls in tab order, the mouse moves MainForm follows,
  // the list's tooltip, and the window's designed size.
  void AddControls();
  void FollowMouseMoves();
  void AddListToolTip();
  void FitDesignedSize();
  HWND AddControl(const wchar_t* window_class, TextView caption, DWORD style, int id);
  void Layout();
  void ApplyFonts();
  void Place(int id, int x, int y, int width, int height);
  HWND Control(int id) const { return GetDlgItem(hwnd_, id); }
  Text ControlText(int id) const;
  void SetControlText(int id, const Text& text);

  // Runs a handler on MainForm under the failure policy of DispatchEvent (app/event_dispatch.h).
  void Forward(const std::function<void(MainForm&)>& handler);
  void ForwardMouseMove(void (MainForm::*handler)());

  HINSTANCE instance_;
  MessageBoxes& messages_;
  HWND hwnd_ = nullptr;
  HWND tooltip_ = nullptr;
  MainForm* form_ = nullptr;
  FileList* file_list_ = nullptr;
  ListControl list_;
  Text application_title_;
  Text progress_caption_;
  WindowPointer pointer_ = WindowPointer::kDefault;
  HCURSOR custom_pointer_ = nullptr;
  HCURSOR list_pointer_ = nullptr;  // null: the window's pointer
  HCURSOR list_picture_ = nullptr;  // loaded from a file, owned
  HICON icon_big_ = nullptr;
  HICON icon_small_ = nullptr;
  HFONT font_ = nullptr;
  HFONT bold_font_ = nullptr;
  UINT dpi_ = 96;
  int list_column_twips_ = 0;
  RECT frame3_rect_{};  // Frame3 has no window: the area of Text1 and PushButton1
  bool ended_ = false;
  bool setting_text_ = false;  // values set through FormView raise no change event
  HBRUSH form_brush_ = nullptr;
  std::map<HWND, HBRUSH> surface_brushes_;
  std::map<HWND, void (MainForm::*)()> mouse_move_handlers_;
};

}  // namespace korvalen::win32
