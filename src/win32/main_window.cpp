/*
 * Implements the Win32 side of FormView. MainForm's setters and getters become messages to the
 * child controls, found by identifier under hwnd_. The window's events reach MainForm only through
 * Forward, which passes them to DispatchEvent together with ended_. ended_ is set by EndRun or by
 * a WM_QUIT seen in ProcessPendingEvents, and it stops both message loops. The window owns its
 * fonts, brushes, icons and loaded pointers and frees them in the destructor. file_list_ and list_
 * follow a FileList that MainForm owns, so DetachFileList must run before that list is destroyed.
 */
#include "win32/main_window.h"

#include <algorithm>

#include "app/event_dispatch.h"
#include "gui/form_design.h"
#include "platform/error_trap.h"
#include "platform/runtime_error.h"
#include "platform/win32_text.h"
#include "win32/windows_api.h"

namespace korvalen::win32 {
namespace {

// A cursor file, or an icon file used as a pointer; null when it is neither.
HCURSOR LoadPointerPicture(const Text& path) {
  const std::wstring file = WideOf(path);
  // The file is tried as a cursor first and then as an icon; the first load that succeeds is used.
  for (const UINT type : {IMAGE_CURSOR, IMAGE_ICON}) {
    if (HANDLE picture =
            LoadImageW(nullptr, file.c_str(), type, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE)) {
      return static_cast<HCURSOR>(picture);
    }
  }
  return nullptr;
}

// The window's colour values: a system colour with the high bit set, else 0x00BBGGRR.
COLORREF ColourOf(std::uint32_t value) {
  // With the high bit set, the low byte is a system colour index, so 0x80000005 gives
  // GetSysColor(5). Otherwise the low three bytes are used as they are, so 0x00FF0000 is blue in
  // COLORREF order.
  if (value & 0x80000000u) return GetSysColor(static_cast<int>(value & 0xFFu));
  return static_cast<COLORREF>(value & 0xFFFFFFu);
}

}  // namespace

MainWindow::MainWindow(HINSTANCE instance, MessageBoxes& messages)
    : instance_(instance), messages_(messages), application_title_(kDesignedCaption) {
  CreateControls();
}

MainWindow::~MainWindow() {
  DetachFileList();
  // The window and its controls are destroyed before the fonts and brushes below are deleted.
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(font_), static_cast<HGDIOBJ>(bold_font_),
                         static_cast<HGDIOBJ>(form_brush_)}) {
    if (object != nullptr) DeleteObject(object);
  }
  for (const auto& [control, brush] : surface_brushes_) DeleteObject(brush);
  for (HICON picture : {custom_pointer_, list_picture_, icon_big_, icon_small_}) {
    if (picture != nullptr) DestroyIcon(picture);
  }
}

void MainWindow::Forward(const std::function<void(MainForm&)>& handler) {
  DispatchEvent(form_, ended_, *this, handler);
}

void MainWindow::ForwardMouseMove(void (MainForm::*handler)()) {
  Forward([handler](MainForm& form) { (form.*handler)(); });
}

void MainWindow::Load(int show_command) {
  Forward([](MainForm& form) { form.Form_Load(); });
  // If Form_Load ended the run, the window is never shown.
  if (ended_) return;
  ShowWindow(hwnd_, show_command);
  UpdateWindow(hwnd_);
  SetFocus(list_.hwnd());
}

void MainWindow::OpenCommandLinePaths(const std::vector<Text>& paths, const Text& working_folder) {
  Forward([&](MainForm& form) { form.OpenCommandLinePaths(paths, working_folder); });
}

void MainWindow::RunMessageLoop() {
  MSG message;
  // GetMessageW returns 0 on WM_QUIT and -1 on failure, and both end the loop; ended_ set by a
  // handler ends it too.
  while (!ended_ && GetMessageW(&message, nullptr, 0, 0) > 0) {
    // IsDialogMessageW handles Tab and arrow navigation between the controls; only the messages it
    // does not take are translated and dispatched.
    if (!IsDialogMessageW(hwnd_, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

void MainWindow::ProcessPendingEvents() {
  // ended_ is checked both before and after pumping, so a handler that calls this after the window
  // closed is unwound by ShutdownRequested instead of going on.
  if (ended_) throw ShutdownRequested{};
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      ended_ = true;
      // The WM_QUIT removed here is posted again so that the GetMessageW in RunMessageLoop also
      // sees it.
      PostQuitMessage(static_cast<int>(message.wParam));  // for the outer loop
      break;
    }
    if (!IsDialogMessageW(hwnd_, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  if (ended_) throw ShutdownRequested{};
}

void MainWindow::EndRun() {
  ended_ = true;
  // The window is hidden at once; the posted quit ends GetMessageW, and ended_ stops the loop as
  // well.
  ShowWindow(hwnd_, SW_HIDE);
  PostQuitMessage(0);
}

void MainWindow::AttachFileList(FileList& list) {
  file_list_ = &list;
  list_.Attach(list);
}

void MainWindow::DetachFileList() {
  list_.Detach();
  file_list_ = nullptr;
}

// Without an attached list the count is 0, and EntryText raises kSubscriptOutOfRange.
int MainWindow::EntryCount() { return file_list_ == nullptr ? 0 : file_list_->EntryCount(); }

Text MainWindow::EntryText(int position) {
  if (file_list_ == nullptr) Raise(kSubscriptOutOfRange);
  return file_list_->EntryText(position);
}

Text MainWindow::ControlText(int id) const {
  HWND control = Control(id);
  // The buffer holds the length plus one for the terminator; the count that GetWindowTextW returns
  // trims it back to the text.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return TextOf(text);
}

void MainWindow::SetControlText(int id, const Text& text) {
  // The earlier value is restored, so a nested set keeps the flag raised until the outer set ends.
  const bool was = setting_text_;
  setting_text_ = true;
  SetWindowTextW(Control(id), WideOf(text).c_str());
  setting_text_ = was;
}

void MainWindow::SetText1Text(const Text& text) { SetControlText(kText1, text); }
void MainWindow::SetText2Text(const Text& text) { SetControlText(kText2, text); }
void MainWindow::SetText3Text(const Text& text) { SetControlText(kText3, text); }

int MainWindow::Check1Value() {
  // Unchecked maps to 0 and indeterminate to 2; any other state maps to 1.
  switch (SendMessageW(Control(kCheck1), BM_GETCHECK, 0, 0)) {
    case BST_UNCHECKED:
      return 0;
    case BST_INDETERMINATE:
      return 2;
    default:
      return 1;
  }
}

void MainWindow::SetCheck1Value(int value) {
  // The reverse mapping: 0 is unchecked, 2 is indeterminate, and any other value is checked.
  const WPARAM state = value == 0 ? BST_UNCHECKED : value == 2 ? BST_INDETERMINATE : BST_CHECKED;
  SendMessageW(Control(kCheck1), BM_SETCHECK, state, 0);
}

void MainWindow::SetOption1Selected(bool selected) {
  SendMessageW(Control(kOption1), BM_SETCHECK, selected ? BST_CHECKED : BST_UNCHECKED, 0);
  // Selecting one option clears the other; deselecting leaves the other as it is.
  if (selected) SendMessageW(Control(kOption2), BM_SETCHECK, BST_UNCHECKED, 0);
}

void MainWindow::SetOption2Selected(bool selected) {
  SendMessageW(Control(kOption2), BM_SETCHECK, selected ? BST_CHECKED : BST_UNCHECKED, 0);
  if (selected) SendMessageW(Control(kOption1), BM_SETCHECK, BST_UNCHECKED, 0);
}

bool MainWindow::Option1Selected() {
  return SendMessageW(Control(kOption1), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool MainWindow::Option2Selected() {
  return SendMessageW(Control(kOption2), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Frame3 is no window of its own: it is the folder box and its button together.
void MainWindow::SetFrame3Enabled(bool enabled) {
  EnableWindow(Control(kText1), enabled);
  EnableWindow(Control(kPushButton1), enabled);
}

void MainWindow::SetFrame5Enabled(bool enabled) {
  EnableWindow(Control(kFrame5), enabled);
  EnableWindow(Control(kText2), enabled);
}

void MainWindow::SetFrame4Enabled(bool enabled) {
  EnableWindow(Control(kFrame4), enabled);
  EnableWindow(Control(kText3), enabled);
}

void MainWindow::SetCheck1Enabled(bool enabled) { EnableWindow(Control(kCheck1), enabled); }

Text MainWindow::Combo1Text() {
  HWND combo = Control(kCombo1);
  // With no selected item the result is empty Text; a CB_ERR while reading the item also gives
  // empty Text.
  const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (index == CB_ERR) return {};
  std::wstring text(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, index, 0)) + 1,
                    L'\0');
  const LRESULT length =
      SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(length == CB_ERR ? 0 : static_cast<std::size_t>(length));
  return TextOf(text);
}

// Matched letter for letter: the control's own search ignores letter case.
void MainWindow::SetCombo1Text(const Text& text) {
  HWND combo = Control(kCombo1);
  const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  const std::wstring wanted = WideOf(text);
  // Items are compared exactly, so "abc" does not select "ABC"; with no match the current
  // selection stays.
  for (LRESULT index = 0; index < count; ++index) {
    std::wstring item(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, index, 0)) + 1,
                      L'\0');
    item.resize(static_cast<std::size_t>(
        SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(item.data()))));
    if (item == wanted) {
      SendMessageW(combo, CB_SETCURSEL, index, 0);
      return;
    }
  }
}

void MainWindow::SetCaption(const Text& caption) { SetWindowTextW(hwnd_, WideOf(caption).c_str()); }

void MainWindow::ShowApplicationIcon() {
  // Both icon sizes are loaded from icon resource 1 on the first call only and are reused
  // afterwards.
  if (icon_big_ == nullptr) {
    icon_big_ =
        static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    icon_small_ = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                GetSystemMetrics(SM_CXSMICON),
                                                GetSystemMetrics(SM_CYSMICON), 0));
  }
  SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_big_));
  SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_small_));
}

void MainWindow::SetBackgroundColour(Surface surface, std::uint32_t colour) {
  // Every call makes a new brush. Each case below either stores it, deleting the previous brush
  // for that surface, or deletes it.
  HBRUSH brush = CreateSolidBrush(ColourOf(colour));
  HWND control = nullptr;
  switch (surface) {
    case Surface::kForm1:
      if (form_brush_ != nullptr) DeleteObject(form_brush_);
      form_brush_ = brush;
      InvalidateRect(hwnd_, nullptr, TRUE);
      return;
    case Surface::kFrame3:  // no window, nothing of its own to paint
      DeleteObject(brush);
      return;
    case Surface::kOption1:
      control = Control(kOption1);
      break;
    case Surface::kOption2:
      control = Control(kOption2);
      break;
    case Surface::kCheck1:
      control = Control(kCheck1);
      break;
    case Surface::kFrame1:
      control = Control(kFrame1);
      break;
    case Surface::kFrame2:
      control = Control(kFrame2);
      break;
    case Surface::kFrame4:
      control = Control(kFrame4);
      break;
    case Surface::kFrame5:
      control = Control(kFrame5);
      break;
  }
  if (auto found = surface_brushes_.find(control); found != surface_brushes_.end()) {
    DeleteObject(found->second);
  }
  surface_brushes_[control] = brush;
  // The control is repainted so the new colour shows at once.
  InvalidateRect(control, nullptr, TRUE);
}

// The skin file is a Qt style sheet; the native window keeps the system's visual style and
// takes only the skin's background colours.
void MainWindow::ApplyStyleSheet(const Text& /*style_sheet*/) {}

void MainWindow::LoadCustomPointer(const Text& path) {
  HCURSOR pointer = LoadPointerPicture(path);
  // A file that loads as neither a cursor nor an icon raises kInvalidArgument and leaves the
  // current custom pointer in place.
  if (pointer == nullptr) Raise(kInvalidArgument, Text(kInvalidPictureDescription));
  if (custom_pointer_ != nullptr) DestroyIcon(custom_pointer_);
  custom_pointer_ = pointer;
  RefreshPointer();
}

void MainWindow::SetPointer(WindowPointer pointer) {
  pointer_ = pointer;
  RefreshPointer();
}

// The pointer changes at once, not only at the next move of the mouse.
void MainWindow::RefreshPointer() {
  POINT at{};
  if (!GetCursorPos(&at)) return;
  HWND over = WindowFromPoint(at);
  // Only this window or one of its descendants under the mouse is refreshed; a pointer over any
  // other window is left alone.
  if (over == nullptr || (over != hwnd_ && !IsChild(hwnd_, over))) return;
  // A WM_SETCURSOR with HTCLIENT lets the window under the mouse pick its cursor just as it would
  // on a real move.
  SendMessageW(over, WM_SETCURSOR, reinterpret_cast<WPARAM>(over),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

bool MainWindow::SetCursorFor(HWND over) {
  // A child of the list, such as its header, counts as the list.
  const bool over_list = over == list_.hwnd() || IsChild(list_.hwnd(), over);
  HCURSOR cursor = nullptr;
  // Order of priority: the hourglass everywhere, then the list's pointer over the list, then the
  // custom pointer with the hand as fallback. Returning false leaves the cursor to default
  // handling.
  if (pointer_ == WindowPointer::kHourglass) {
    cursor = LoadCursorW(nullptr, IDC_WAIT);
  } else if (over_list && list_pointer_ != nullptr) {
    cursor = list_pointer_;
  } else if (pointer_ == WindowPointer::kCustom) {
    cursor = custom_pointer_ != nullptr ? custom_pointer_ : LoadCursorW(nullptr, IDC_HAND);
  }
  if (cursor == nullptr) return false;
  SetCursor(cursor);
  return true;
}

void MainWindow::SetListPointer(ListPointer pointer) {
  // Only kArrow sets a list pointer; any other value clears it, so the window's pointer shows over
  // the list as well.
  list_pointer_ = pointer == ListPointer::kArrow ? LoadCursorW(nullptr, IDC_ARROW) : nullptr;
  RefreshPointer();
}

bool MainWindow::SetListPointerPicture(const Text& picture_file) {
  HCURSOR picture = LoadPointerPicture(picture_file);
  // A failed load returns false and keeps the current list pointer.
  if (picture == nullptr) return false;
  if (list_picture_ != nullptr) DestroyIcon(list_picture_);
  // list_picture_ owns the loaded cursor until it is replaced or the window is destroyed;
  // list_pointer_ only points at whichever cursor is in use.
  list_picture_ = picture;
  list_pointer_ = picture;
  RefreshPointer();
  return true;
}

void MainWindow::SetListColumnWidth(int twips) {
  constexpr int kTwipsPerInch = 1440;
  list_column_twips_ = twips;
  // Twips become pixels at the window's DPI: 1440 twips at 96 DPI give 96 pixels, and 2880 twips
  // at 120 DPI give 240.
  list_.SetColumnWidth(MulDiv(twips, static_cast<int>(dpi_), kTwipsPerInch));
}

bool MainWindow::AskYesNo(const Text& question) {
  return messages_.AskYesNo(application_title_, question);
}

void MainWindow::ShowMessage(const Text& text) { messages_.Inform(application_title_, text); }

void MainWindow::SetProgressValue(int percent) {
  // Values are clamped to 0..100, so 150 shows as 100 and -5 as 0.
  SendMessageW(Control(kProgressBar1), PBM_SETPOS, static_cast<WPARAM>(std::clamp(percent, 0, 100)),
               0);
}

void MainWindow::SetProgressCaption(const Text& caption) {
  progress_caption_ = caption;
  InvalidateRect(Control(kProgressBar1), nullptr, FALSE);
  // The bar is painted now instead of at the next pass of the message loop.
  UpdateWindow(Control(kProgressBar1));
}

}  // namespace korvalen::win32
