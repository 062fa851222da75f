// Building Form1's controls: the list with its buttons beside it, the option frames below, the
// progress bar at the bottom. Sizes are 96-dpi pixels, scaled to the monitor.
#include "gui/form_design.h"
#include "platform/win32_text.h"
#include "win32/dpi.h"
#include "win32/main_window.h"
#include "win32/windows_api.h"

namespace korvalen::win32 {
namespace {

// RegisterWindowClass registers the class under this name and CreateControls creates the window by
// it, so both must use it.
constexpr wchar_t kWindowClass[] = L"KorvalenForm1";
// These two numbers are the client size at 96 dpi. At creation they are passed unscaled as the
// outer window size; FitDesignedSize later scales them and adds the frame.
constexpr int kDesignWidth = 880;
constexpr int kDesignHeight = 580;

// A system colour brush is given as the colour's index plus one, so that zero can mean no brush;
// here the colour is the button face.
void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kWindowClass;
  RegisterClassExW(&window_class);
}

}  // namespace

// Children start at zero size at the origin, and Layout places them later. A child's id travels in
// the menu parameter and comes back in LOWORD(wparam) of WM_COMMAND.
HWND MainWindow::AddControl(const wchar_t* window_class, TextView caption, DWORD style, int id) {
  return CreateWindowExW(0, window_class, WideOf(caption).c_str(), WS_CHILD | WS_VISIBLE | style, 0,
                         0, 0, 0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         instance_, nullptr);
}

// Each step needs the one before it. The class must exist before the window, and the window before
// its controls. The controls must exist before they are subclassed and before the tooltip. dpi_
// must be read before the fonts, the size and the layout that scale by it. Passing this lets
// WindowProc attach the object to the window during WM_NCCREATE.
void MainWindow::CreateControls() {
  RegisterWindowClass(instance_, WindowProc);
  hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, WideOf(kDesignedCaption).c_str(),
                          WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, kDesignWidth,
                          kDesignHeight, nullptr, nullptr, instance_, this);
  AddControls();
  FollowMouseMoves();
  AddListToolTip();
  dpi_ = WindowDpi(hwnd_);
  ApplyFonts();
  FitDesignedSize();
  Layout();
}

void MainWindow::AddControls() {
  // Frames first: a group box lets the mouse through to the controls it surrounds.
  AddControl(WC_BUTTONW, kSaveOptionCaption, BS_GROUPBOX, kFrame1);
  AddControl(WC_BUTTONW, kXmlOutputOptionsCaption, BS_GROUPBOX, kFrame2);
  AddControl(WC_BUTTONW, kRootTagCaption, BS_GROUPBOX, kFrame5);
  AddControl(WC_BUTTONW, kArrayTagCaption, BS_GROUPBOX, kFrame4);
  AddControl(WC_BUTTONW, kFormatCaption, BS_GROUPBOX, kFrame6);

  // In tab order: the list, the buttons beside it, the options from top left.
  list_.Create(hwnd_, kListView1);
  for (const auto& [id, caption] :
       {std::pair{kPushButton8, kAddFilesCaption}, std::pair{kPushButton9, kAddFolderCaption},
        std::pair{kPushButton4, kClearListCaption}, std::pair{kPushButton5, kLoadSamplesCaption},
        std::pair{kPushButton2, kHelpCaption}, std::pair{kPushButton7, kStartConvertingCaption}}) {
    AddControl(WC_BUTTONW, caption, WS_TABSTOP | BS_PUSHBUTTON, id);
  }
  // Not automatic: both option buttons can end up unselected, and a click is forwarded first.
  AddControl(WC_BUTTONW, kOption1Caption, WS_TABSTOP | WS_GROUP | BS_RADIOBUTTON, kOption1);
  AddControl(WC_EDITW, u"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, kText1);
  AddControl(WC_BUTTONW, kBrowseCaption, WS_TABSTOP | BS_PUSHBUTTON, kPushButton1);
  AddControl(WC_BUTTONW, kOption2Caption, WS_TABSTOP | BS_RADIOBUTTON, kOption2);
  AddControl(WC_EDITW, kDesignedText2, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, kText2);
  AddControl(WC_EDITW, kDesignedText3, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, kText3);
  // Each name is a temporary that only has to last through its CB_ADDSTRING, as the box keeps its
  // own copy. The names take indexes 0, 1 and 2 in this order.
  HWND combo = AddControl(WC_COMBOBOXW, u"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, kCombo1);
  for (const XmlFormat format : {XmlFormat::kClassic, XmlFormat::kElements, XmlFormat::kXpath}) {
    SendMessageW(combo, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(WideOf(XmlFormatName(format)).c_str()));
  }
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  // Three states: greyed is one the program sets, a click toggles between the other two.
  AddControl(WC_BUTTONW, kCheck1Caption, WS_TABSTOP | BS_3STATE, kCheck1);
  SendMessageW(Control(kCheck1), BM_SETCHECK, BST_CHECKED, 0);
  // A plain radio button does not select itself, so the starting choice is set here.
  SendMessageW(Control(kOption1), BM_SETCHECK, BST_CHECKED, 0);
  AddControl(PROGRESS_CLASSW, u"", PBS_SMOOTH, kProgressBar1);
  // The range is 0 to 100, so a position is a percentage.
  SendMessageW(Control(kProgressBar1), PBM_SETRANGE32, 0, 100);
  progress_caption_ = Text(kProgressRestingCaption);
}

void MainWindow::FollowMouseMoves() {
  // Every control whose mouse moves MainForm follows; frames are found by position instead.
  mouse_move_handlers_ = {
      {Control(kPushButton1), &MainForm::PushButton1_MouseMove},
      {Control(kPushButton2), &MainForm::PushButton2_MouseMove},
      {Control(kPushButton4), &MainForm::PushButton4_MouseMove},
      {Control(kPushButton5), &MainForm::PushButton5_MouseMove},
      {Control(kPushButton7), &MainForm::PushButton7_MouseMove},
      {Control(kPushButton8), &MainForm::PushButton8_MouseMove},
      {Control(kPushButton9), &MainForm::PushButton9_MouseMove},
      {Control(kText1), &MainForm::Text1_MouseMove},
      {Control(kText2), &MainForm::Text2_MouseMove},
      {Control(kText3), &MainForm::Text3_MouseMove},
      {Control(kCheck1), &MainForm::Check1_MouseMove},
  };
  // ControlProc gets this object as its reference data. HandleControlMessage then looks the
  // control up in mouse_move_handlers_ to pick the MainForm handler.
  for (const auto& [control, handler] : mouse_move_handlers_) {
    SetWindowSubclass(control, ControlProc, 0, reinterpret_cast<DWORD_PTR>(this));
  }
  // The list and the bar are subclassed though they are not in the map: the list's messages go to
  // HandleListMessage, and the bar is painted by PaintProgressBar.
  SetWindowSubclass(list_.hwnd(), ControlProc, 0, reinterpret_cast<DWORD_PTR>(this));
  SetWindowSubclass(Control(kProgressBar1), ControlProc, 0, reinterpret_cast<DWORD_PTR>(this));
  DragAcceptFiles(list_.hwnd(), TRUE);
}

void MainWindow::AddListToolTip() {
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_,
                             nullptr, instance_, nullptr);
  std::wstring tip = WideOf(kListToolTip);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // TTF_IDISHWND makes the tool the whole list, named by its handle in uId. TTF_SUBCLASS lets the
  // tooltip watch the list's own mouse messages, which is why HandleListMessage passes hover moves
  // on.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = hwnd_;
  tool.uId = reinterpret_cast<UINT_PTR>(list_.hwnd());
  tool.lpszText = tip.data();
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// The designed size, within the monitor's work area.
void MainWindow::FitDesignedSize() {
  // AdjustWindowRectEx adds the caption and borders, so it is the client area, not the outer
  // window, that matches the design.
  RECT frame{0, 0, Scaled(kDesignWidth, dpi_), Scaled(kDesignHeight, dpi_)};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CONTROLPARENT);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
  // Each side is clamped on its own. An outer width of 1340 on a work area 1280 wide becomes 1280,
  // while a height that fits stays as designed.
  const LONG width = std::min(frame.right - frame.left, monitor.rcWork.right - monitor.rcWork.left);
  const LONG height =
      std::min(frame.bottom - frame.top, monitor.rcWork.bottom - monitor.rcWork.top);
  SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// This runs at creation and again on each dpi change. New fonts are sent to the controls before
// the old ones are deleted, because a control draws with the font it last received; the first call
// has nothing to delete.
void MainWindow::ApplyFonts() {
  HFONT old_font = font_;
  HFONT old_bold = bold_font_;
  font_ = CreateMessageFont(dpi_, false);
  bold_font_ = CreateMessageFont(dpi_, true);
  // This walks direct children only. The tooltip is an owned popup, not a child, so it only gets
  // its wrap width below.
  for (HWND child = GetWindow(hwnd_, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  }
  // This comes after the loop so that the regular font does not replace the bold one.
  SendMessageW(Control(kPushButton7), WM_SETFONT, reinterpret_cast<WPARAM>(bold_font_), TRUE);
  SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, Scaled(420, dpi_));
  if (old_font != nullptr) DeleteObject(old_font);
  if (old_bold != nullptr) DeleteObject(old_bold);
}

void MainWindow::Place(int id, int x, int y, int width, int height) {
  // Layout's subtractions go negative when the client area is smaller than the margins, for
  // example 0 by 0 while minimized, so sizes are clamped.
  MoveWindow(Control(id), x, y, std::max(0, width), std::max(0, height), TRUE);
}

// The layout is built from the bottom up: the progress bar, then the option frames above it, and
// the list takes the height left. Taking s(n) as n with an 880 by 580 client gives progress_y 546,
// frames_y 412 and top_height 394.
void MainWindow::Layout() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const auto s = [this](int design_pixels) { return Scaled(design_pixels, dpi_); };
  const int width = client.right;
  const int height = client.bottom;
  const int margin = s(10);
  const int gap = s(8);
  const int button_column = s(236);

  const int progress_height = s(24);
  const int progress_y = height - margin - progress_height;
  const int frames_height = s(126);
  const int frames_y = progress_y - gap - frames_height;
  const int top_height = std::max(s(120), frames_y - gap - margin);

  // The list and its buttons.
  const int buttons_x = width - margin - button_column;
  Place(kListView1, margin, margin, buttons_x - gap - margin, top_height);
  const int button_height = s(30);
  int y = margin;
  for (const int id : {kPushButton8, kPushButton9, kPushButton4, kPushButton5}) {
    Place(id, buttons_x, y, button_column, button_height);
    y += button_height + s(6);
  }
  const int start_height = s(48);
  // PushButton7 and PushButton2 sit on the list's bottom edge and move with its height: at y 356
  // and 320 in the example above.
  const int start_y = margin + top_height - start_height;
  Place(kPushButton7, buttons_x, start_y, button_column, start_height);
  Place(kPushButton2, buttons_x, start_y - s(6) - button_height, button_column, button_height);

  // Save Option: folder mode with its folder box and browse button, or beside each source.
  const int frame_width = (width - 2 * margin - gap) / 2;
  const int x1 = margin;
  Place(kFrame1, x1, frames_y, frame_width, frames_height);
  const int row = s(22);
  Place(kOption1, x1 + s(12), frames_y + s(24), frame_width - s(24), row);
  const int browse_width = s(34);
  // Frame3 has no window of its own, so its rectangle is kept for FormMouseMove's hit test. Text1
  // fills it except for the browse button and a 6-pixel gap.
  frame3_rect_ =
      RECT{x1 + s(30), frames_y + s(50), x1 + frame_width - s(12), frames_y + s(50) + s(24)};
  Place(kText1, frame3_rect_.left, frame3_rect_.top,
        frame3_rect_.right - frame3_rect_.left - browse_width - s(6), s(24));
  Place(kPushButton1, frame3_rect_.right - browse_width, frame3_rect_.top, browse_width, s(24));
  Place(kOption2, x1 + s(12), frames_y + s(84), frame_width - s(24), row);

  // XML Output Options: the two tags and the format side by side, the indentation switch below.
  const int x2 = x1 + frame_width + gap;
  const int frame2_width = width - margin - x2;
  Place(kFrame2, x2, frames_y, frame2_width, frames_height);
  // With frame2_width 426 this gives (426 − 24 − 16) / 3 = 128, with the remainder dropped.
  const int inner_width = (frame2_width - s(24) - 2 * gap) / 3;
  int x = x2 + s(12);
  for (const auto& [frame, box] :
       {std::pair{kFrame5, kText2}, std::pair{kFrame4, kText3}, std::pair{kFrame6, kCombo1}}) {
    Place(frame, x, frames_y + s(20), inner_width, s(62));
    // A drop-down list is placed with the height of its open list.
    Place(box, x + s(8), frames_y + s(44), inner_width - s(16), box == kCombo1 ? s(120) : s(24));
    x += inner_width + gap;
  }
  Place(kCheck1, x2 + s(12), frames_y + s(92), frame2_width - s(24), row);

  Place(kProgressBar1, margin, progress_y, width - 2 * margin, progress_height);
}

}  // namespace korvalen::win32
