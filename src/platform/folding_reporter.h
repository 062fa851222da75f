// Passes error reports on, but each distinct report only once per stretch of work (one file of
// a run): a statement failing in a loop shows one box, and a last one saying how often.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/error_trap.h"

namespace korvalen {

class FoldingReporter final : public ErrorReporter {
 public:
  explicit FoldingReporter(ErrorReporter& target) : target_(target) {}

  // The same text (description, location and label) as an earlier report is counted, not shown.
  void ShowErrorReport(const Text& report) override;

  // Shows each repeated report once more, saying how many times it occurred, and starts afresh.
  void Flush();

 private:
  struct Seen {
    Text report;
    std::size_t count;
  };
  ErrorReporter& target_;
  std::vector<Seen> seen_;  // a file raises few distinct reports
};

// The last box of a repeated report: the report, then how many times it occurred.
Text RepeatedReportText(const Text& report, std::size_t count);

}  // namespace korvalen
