// Form1's messages: each control event becomes the MainForm handler of the same name.
#include <vector>

#include "platform/win32_text.h"
#include "win32/dpi.h"
#include "win32/main_window.h"
#include "win32/windows_api.h"

namespace korvalen::win32 {
namespace {

// Shift 1, Ctrl 2, Alt 4, added up, as the handlers number them.
int ShiftState() {
  // GetKeyState's value is negative while a key is down, so Shift with Ctrl gives 1 | 2 = 3.
  return (GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0) |
         (GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

// Left 1, right 2, middle 4, added up.
int ButtonsHeld(WPARAM mouse_keys) {
  return (mouse_keys & MK_LBUTTON ? 1 : 0) | (mouse_keys & MK_RBUTTON ? 2 : 0) |
         (mouse_keys & MK_MBUTTON ? 4 : 0);
}

int ButtonOf(UINT message) {
  switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return 2;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return 4;
    default:
      return 1;
  }
}

// The control's screen rectangle is mapped, as two points, into the parent's client coordinates to
// compare with the mouse position. PtInRect leaves out the right and bottom edges.
bool Contains(HWND parent, HWND control, int x, int y) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return PtInRect(&rect, POINT{x, y}) != FALSE;
}

}  // namespace

// WM_NCCREATE carries the this pointer that CreateControls passed. It is stored in the window's
// user data and in hwnd_, so HandleMessage works before CreateWindowExW returns. Messages that
// arrive earlier, such as WM_GETMINMAXINFO, find no pointer and get the default handling.
LRESULT CALLBACK MainWindow::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  return self->HandleMessage(message, wparam, lparam);
}

LRESULT CALLBACK MainWindow::ControlProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                         UINT_PTR /*id*/, DWORD_PTR self) {
  // The subclass is removed as the control is destroyed, and the message still goes on to the
  // handler below.
  if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, ControlProc, 0);
  return reinterpret_cast<MainWindow*>(self)->HandleControlMessage(hwnd, message, wparam, lparam);
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      HandleCommand(LOWORD(wparam), HIWORD(wparam));
      return 0;
    case WM_NOTIFY: {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(lparam);
      // hdr is checked first, because only then is the rest an NMLISTVIEW. Only a newly gained
      // selection counts: an item that was already selected, or that loses its selection, is
      // ignored. iItem is the zero-based index.
      if (change->hdr.hwndFrom == list_.hwnd() && change->hdr.code == LVN_ITEMCHANGED &&
          (change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED) &&
          !(change->uOldState & LVIS_SELECTED)) {
        list_.ControlSelected(change->iItem);
      }
      break;
    }
    case WM_MOUSEMOVE:
      FormMouseMove(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      return 0;
    case WM_SETCURSOR:
      // The check is limited to the client area, so borders keep their resize cursors. When
      // SetCursorFor declines, the default handling sets the class's arrow.
      if (LOWORD(lparam) == HTCLIENT && SetCursorFor(reinterpret_cast<HWND>(wparam))) return TRUE;
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // A control given a surface colour gets its brush for its background. The text background is
      // set to the brush's own colour so the two match; other controls keep the system's colours.
      if (auto found = surface_brushes_.find(reinterpret_cast<HWND>(lparam));
          found != surface_brushes_.end()) {
        LOGBRUSH colour{};
        GetObjectW(found->second, sizeof colour, &colour);
        SetBkColor(reinterpret_cast<HDC>(wparam), colour.lbColor);
        return reinterpret_cast<LRESULT>(found->second);
      }
      break;
    case WM_ERASEBKGND:
      if (form_brush_ != nullptr) {
        RECT client{};
        GetClientRect(hwnd_, &client);
        FillRect(reinterpret_cast<HDC>(wparam), &client, form_brush_);
        return 1;
      }
      break;
    case WM_SIZE:
      Layout();
      return 0;
    case WM_GETMINMAXINFO: {
      // The smallest client size is 640 by 430 at 96 dpi, converted here to an outer window size.
      RECT smallest{0, 0, Scaled(640, dpi_), Scaled(430, dpi_)};
      AdjustWindowRectEx(&smallest, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CONTROLPARENT);
      auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
      limits->ptMinTrackSize =
          POINT{smallest.right - smallest.left, smallest.bottom - smallest.top};
      return 0;
    }
    case WM_DPICHANGED: {
      // HIWORD holds the new vertical dpi. The fonts come first, then the window takes the
      // suggested rectangle. After that the layout and the list column, which is kept in twips,
      // are worked out again in the new dpi's pixels.
      dpi_ = HIWORD(wparam);
      ApplyFonts();
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      Layout();
      if (list_column_twips_ > 0) SetListColumnWidth(list_column_twips_);
      return 0;
    }
    case WM_CLOSE:
      // The window is not destroyed here: closing is left to Form_Unload, or to EndRun when there
      // is no form. Once ended_ is set, a close does nothing.
      if (!ended_) {
        if (form_ != nullptr) {
          Forward([](MainForm& form) { form.Form_Unload(); });
        } else {
          EndRun();
        }
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

void MainWindow::HandleCommand(int id, int code) {
  // This wraps a MainForm member function in a Forward call, so each control event goes through
  // the same dispatch.
  const auto click = [this](void (MainForm::*handler)()) {
    Forward([handler](MainForm& form) { (form.*handler)(); });
  };
  switch (id) {
    case kPushButton1:
    case kPushButton2:
    case kPushButton4:
    case kPushButton5:
    case kPushButton7:
    case kPushButton8:
    case kPushButton9: {
      // Only BN_CLICKED counts. kClicks is built once, and at() cannot miss because id is one of
      // the cases above.
      if (code != BN_CLICKED) return;
      static const std::map<int, void (MainForm::*)()> kClicks = {
          {kPushButton1, &MainForm::PushButton1_Click},
          {kPushButton2, &MainForm::PushButton2_Click},
          {kPushButton4, &MainForm::PushButton4_Click},
          {kPushButton5, &MainForm::PushButton5_Click},
          {kPushButton7, &MainForm::PushButton7_Click},
          {kPushButton8, &MainForm::PushButton8_Click},
          {kPushButton9, &MainForm::PushButton9_Click}};
      click(kClicks.at(id));
      return;
    }
    case kCheck1:
      if (code != BN_CLICKED) return;
      // A click ticks an unticked box and clears a ticked or greyed one.
      SetCheck1Value(Check1Value() == 0 ? 1 : 0);
      click(&MainForm::Check1_Click);
      return;
    case kOption1:
      if (code != BN_CLICKED) return;
      // These radio buttons do not select themselves, so the selection is set before the handler
      // can read it.
      SetOption1Selected(true);
      click(&MainForm::Option1_Click);
      return;
    case kOption2:
      if (code != BN_CLICKED) return;
      SetOption2Selected(true);
      click(&MainForm::Option2_Click);
      return;
    case kCombo1:
      if (code == CBN_SELCHANGE) click(&MainForm::Combo1_Click);
      return;
    case kText1:
    case kText2:
    case kText3:
      // Only the user's edits: values set through FormView are not changes.
      if (code != EN_CHANGE || setting_text_) return;
      click(id == kText1   ? &MainForm::Text1_Change
            : id == kText2 ? &MainForm::Text2_Change
                           : &MainForm::Text3_Change);
      return;
    default:
      return;
  }
}

// Moves over the window's background reach it directly; a frame lets them through to it too,
// so the frame under the pointer is found by position, the innermost first.
void MainWindow::FormMouseMove(int x, int y) {
  // Form1 stays as the handler when the pointer is over none of the frames.
  void (MainForm::*handler)() = &MainForm::Form1_MouseMove;
  if (Contains(hwnd_, Control(kFrame5), x, y)) {
    handler = &MainForm::Frame5_MouseMove;
  } else if (Contains(hwnd_, Control(kFrame4), x, y)) {
    handler = &MainForm::Frame4_MouseMove;
  } else if (PtInRect(&frame3_rect_, POINT{x, y})) {
    handler = &MainForm::Frame3_MouseMove;
  } else if (Contains(hwnd_, Control(kFrame1), x, y)) {
    handler = &MainForm::Frame1_MouseMove;
  } else if (Contains(hwnd_, Control(kFrame2), x, y)) {
    handler = &MainForm::Frame2_MouseMove;  // also over the format's frame, which it holds
  }
  ForwardMouseMove(handler);
}

LRESULT MainWindow::HandleControlMessage(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  // The list takes all its messages through HandleListMessage. For other controls, a mouse move is
  // forwarded and then still gets the default handling.
  if (control == list_.hwnd()) return HandleListMessage(message, wparam, lparam);
  if (control == Control(kProgressBar1)) {
    if (message == WM_PAINT) {
      PaintProgressBar(control);
      return 0;
    }
    // The erase is skipped because PaintProgressBar fills the whole bar itself, so erasing first
    // would only flicker.
    if (message == WM_ERASEBKGND) return 1;
  } else if (message == WM_MOUSEMOVE) {
    if (auto found = mouse_move_handlers_.find(control); found != mouse_move_handlers_.end()) {
      ForwardMouseMove(found->second);
    }
  }
  return DefSubclassProc(control, message, wparam, lparam);
}

// The list's presses, moves and releases are the entry moves' own: the control's built-in
// drag-select and its modal drag detection stay out.
LRESULT MainWindow::HandleListMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND list = list_.hwnd();
  const int x = GET_X_LPARAM(lparam);
  // y counts from the bottom of the column header.
  const int y = GET_Y_LPARAM(lparam) - list_.HeaderHeight();
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      SetFocus(list);
      const int button = ButtonOf(message);
      Forward([=](MainForm& form) { form.ListView1_MouseDown(button, ShiftState(), x, y); });
      // The middle button selects nothing. EntryAt's positions count from 1 here: a click on the
      // third entry gives 3. The control then selects index 2, and ListView1_ItemClick gets 3,
      // after ListView1_MouseDown.
      if (button != 4) {
        if (const std::optional<int> position = list_.EntryAt(x, y)) {
          list_.ControlSelected(*position - 1);
          Forward([=](MainForm& form) { form.ListView1_ItemClick(*position); });
        }
      }
      // Capture sends the release to the list even when the pointer is outside it. It is not taken
      // once ended_ is set.
      if (!ended_) SetCapture(list);
      return 0;
    }
    // A double-click selects the entry and forwards only the double-click, with no MouseDown. The
    // capture is released at the next button-up.
    case WM_LBUTTONDBLCLK: {
      SetFocus(list);
      if (const std::optional<int> position = list_.EntryAt(x, y)) {
        list_.ControlSelected(*position - 1);
      }
      SetCapture(list);
      Forward([](MainForm& form) { form.ListView1_DblClick(); });
      return 0;
    }
    case WM_MOUSEMOVE: {
      const int buttons = ButtonsHeld(wparam);
      Forward([=](MainForm& form) { form.ListView1_MouseMove(buttons, ShiftState(), x, y); });
      if (buttons != 0) return 0;
      break;  // hovering: the control's own tracking and the tooltip
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      // ShowListSelection runs after the handler, so the control shows the selection as the
      // handlers left it.
      if (GetCapture() == list) ReleaseCapture();
      const int button = ButtonOf(message);
      Forward([=](MainForm& form) { form.ListView1_MouseUp(button, ShiftState(), x, y); });
      list_.ShowListSelection();
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      const int key = static_cast<int>(wparam);
      // The handler runs before the control's own key handling moves the selection, and the
      // selection is shown after both.
      Forward([=](MainForm& form) { form.ListView1_KeyDown(key, ShiftState()); });
      const LRESULT result = DefSubclassProc(list, message, wparam, lparam);
      list_.ShowListSelection();
      return result;
    }
    case WM_DROPFILES:
      HandleDrop(reinterpret_cast<HDROP>(wparam));
      return 0;
    default:
      break;
  }
  return DefSubclassProc(list, message, wparam, lparam);
}

void MainWindow::HandleDrop(HDROP drop) {
  std::vector<Text> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // The length query leaves out the terminator, so one more character is allocated. The resize
    // to the copied length drops it again.
    std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
    paths.push_back(TextOf(path));
  }
  DragFinish(drop);
  // A drop from Explorer always carries files; the copy effect is what it proposes.
  constexpr int kDropEffectCopy = 1;
  int effect = 0;
  // effect stays 0, and the drop is refused, unless the handler runs and accepts the proposed
  // copy.
  Forward([&](MainForm& form) { effect = form.ListView1_OLEDragOver(true, kDropEffectCopy); });
  if (effect != 0) Forward([&](MainForm& form) { form.ListView1_OLEDragDrop(paths); });
}

// The bar as the system draws it, with the caption centred over it instead of a percentage.
void MainWindow::PaintProgressBar(HWND bar) {
  // The bar is drawn off screen and copied in one BitBlt to avoid flicker. The face colour is
  // filled first; then WM_PRINTCLIENT lets the original control draw the bar into the memory
  // context.
  PAINTSTRUCT paint;
  HDC screen = BeginPaint(bar, &paint);
  RECT area{};
  GetClientRect(bar, &area);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, area.right, area.bottom);
  HGDIOBJ old_bitmap = SelectObject(memory, bitmap);
  FillRect(memory, &area, GetSysColorBrush(COLOR_BTNFACE));
  DefSubclassProc(bar, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory),
                  PRF_CLIENT | PRF_ERASEBKGND);
  HGDIOBJ old_font = SelectObject(memory, font_);
  SetBkMode(memory, TRANSPARENT);
  SetTextColor(memory, GetSysColor(COLOR_WINDOWTEXT));
  const std::wstring caption = WideOf(progress_caption_);
  DrawTextW(memory, caption.c_str(), static_cast<int>(caption.size()), &area,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS);
  BitBlt(screen, 0, 0, area.right, area.bottom, memory, 0, 0, SRCCOPY);
  // The old objects are selected back before deleting, because a bitmap still selected into a
  // context cannot be deleted.
  SelectObject(memory, old_font);
  SelectObject(memory, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
  EndPaint(bar, &paint);
}

}  // namespace korvalen::win32
