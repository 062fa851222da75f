#include "win32/message_boxes.h"

#include "platform/win32_text.h"

namespace korvalen::win32 {
namespace {

int Show(HWND owner, TextView title, TextView text, UINT type) {
  // The box draws lone CRs as line breaks, as the product's texts use them.
  return MessageBoxW(owner, WideOf(text).c_str(), WideOf(title).c_str(), type | MB_SETFOREGROUND);
}

}  // namespace

void MessageBoxes::Inform(const Text& title, const Text& text) { Show(owner_, title, text, MB_OK); }

bool MessageBoxes::AskYesNo(const Text& title, const Text& question) {
  return Show(owner_, title, question, MB_YESNO) == IDYES;
}

void MessageBoxes::ShowErrorReport(const Text& report) {
  Show(owner_, kErrorReportTitle, report, MB_OK | MB_ICONWARNING);
}

}  // namespace korvalen::win32
