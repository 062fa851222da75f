// The standard error report: a failing statement is reported, then the procedure goes on.
#pragma once

#include <optional>
#include <utility>

#include "platform/runtime_error.h"
#include "platform/text.h"

namespace korvalen {

inline constexpr TextView kSupportAddress = u"support@korvalen.example";
// The caption of the window's error report box.
inline constexpr TextView kErrorReportTitle = u"Application Error";

// Shows a finished report: a warning box titled "Application Error" in the window, a line
// on standard error in the console.
class ErrorReporter {
 public:
  virtual ~ErrorReporter() = default;
  virtual void ShowErrorReport(const Text& report) = 0;
};

// Thrown out of event processing when the window closes; no trap catches it, so the running
// operation unwinds to its event handler.
struct ShutdownRequested {};

// description CR LF location "at line " label CR CR "Please email screenshot ..." address.
Text FormatErrorReport(const RuntimeError& error, TextView location, int label);

class ErrorTrap {
 public:
  ErrorTrap(ErrorReporter& reporter, Text location)
      : reporter_(reporter), location_(std::move(location)) {}

  // Runs one labelled statement; a failure is reported and execution goes on after it.
  template <class Statement>
  void Step(int label, Statement&& statement) {
    try {
      std::forward<Statement>(statement)();
    } catch (const RuntimeError& error) {
      Report(error, label);
    }
  }

  // Evaluates a labelled condition; a failing condition is reported and counts as true, so the
  // block it guards runs.
  template <class Condition>
  bool Test(int label, Condition&& condition) {
    try {
      return std::forward<Condition>(condition)();
    } catch (const RuntimeError& error) {
      Report(error, label);
      return true;
    }
  }

  void Report(const RuntimeError& error, int label) {
    if (!first_failure_) first_failure_ = Failure{error, label};
    ++failure_count_;
    reporter_.ShowErrorReport(FormatErrorReport(error, location_, label));
  }

  const Text& location() const { return location_; }
  ErrorReporter& reporter() const { return reporter_; }

  // What this trap has reported, so a caller can tell how the statements it guarded went.
  struct Failure {
    RuntimeError error;
    int label;
  };
  const std::optional<Failure>& first_failure() const { return first_failure_; }
  int failure_count() const { return failure_count_; }

 private:
  ErrorReporter& reporter_;
  Text location_;
  std::optional<Failure> first_failure_;
  int failure_count_ = 0;
};

}  // namespace korvalen
