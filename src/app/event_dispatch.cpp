#include "app/event_dispatch.h"

#include <exception>

#include "platform/runtime_error.h"

namespace korvalen {

void ReportEscapedFailure(ErrorReporter& reporter) {
  try {
    throw;
  } catch (const ShutdownRequested&) {
    // Closing the window is how such a handler ends: there is nothing left to report.
  } catch (const RuntimeError& error) {
    reporter.ShowErrorReport(error.description);
  } catch (const std::exception& error) {
    reporter.ShowErrorReport(TextFromUtf8Lossy(error.what()));
  }
}

}  // namespace korvalen
