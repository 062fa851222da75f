#include <windows.h>

#include "platform/file_system.h"
#include "platform/interrupt.h"

namespace korvalen {
namespace {

// Runs on a thread of its own; returning FALSE lets the system end the process as usual.
BOOL WINAPI EndOnControlEvent(DWORD) {
  RemoveTemporaryInProgress();
  return FALSE;
}

}  // namespace

void RemoveTemporaryOnInterrupt() { SetConsoleCtrlHandler(EndOnControlEvent, TRUE); }

}  // namespace korvalen
