// An ErrorReporter that keeps every report, so tests can compare the exact texts.
#pragma once

#include <vector>

#include "platform/error_trap.h"

namespace korvalen {

class RecordingReporter : public ErrorReporter {
 public:
  void ShowErrorReport(const Text& report) override { reports.push_back(report); }
  std::vector<Text> reports;
};

}  // namespace korvalen
