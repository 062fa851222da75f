// How a window hands one of the user's events to MainForm, for every window alike. Nothing may
// unwind out of a handler into the window system's event loop (Qt's or the Win32 message
// loop), so what a handler lets escape ends here:
//   - ShutdownRequested: the window closed while the handler let events run; nothing is shown.
//   - RuntimeError that no trap of the handler took: its description, as an error report.
//   - any other std::exception (out of memory, a length limit): its what() text, read as
//     UTF-8, as an error report; the window stays usable.
// Other exception types are not ours and pass on: they end the program rather than leave it
// running in a state nobody planned for.
#pragma once

#include <utility>

#include "platform/error_trap.h"

namespace korvalen {

class MainForm;

// Reports the exception being handled as the policy above says; call it inside a catch block.
void ReportEscapedFailure(ErrorReporter& reporter);

// Runs `handler(form)`; events that arrive with no form attached or after the window ended are
// dropped.
template <class Handler>
void DispatchEvent(MainForm* form, bool window_ended, ErrorReporter& reporter, Handler&& handler) {
  if (form == nullptr || window_ended) return;
  try {
    std::forward<Handler>(handler)(*form);
  } catch (...) {
    ReportEscapedFailure(reporter);
  }
}

}  // namespace korvalen
