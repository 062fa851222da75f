/*
 * Forwards each distinct report text once and counts its repeats; Flush shows each repeated text
 * with its count.
 */
#include "platform/folding_reporter.h"

namespace korvalen {

void FoldingReporter::ShowErrorReport(const Text& report) {
  for (Seen& seen : seen_) {
    if (seen.report == report) {
      ++seen.count;
      return;
    }
  }
  seen_.push_back({report, 1});
  target_.ShowErrorReport(report);
}

void FoldingReporter::Flush() {
  std::vector<Seen> seen;
  seen.swap(seen_);
  for (const Seen& each : seen) {
    // A report that occurred once was already shown in full, so only repeats get a second box.
    if (each.count > 1) target_.ShowErrorReport(RepeatedReportText(each.report, each.count));
  }
}

Text RepeatedReportText(const Text& report, std::size_t count) {
  return report + u"\r\rThis report occurred " + NumberText(static_cast<std::int64_t>(count)) +
         u" times in this file.";
}

}  // namespace korvalen
