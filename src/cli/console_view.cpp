#include "cli/console_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "convert/paths.h"
#include "platform/native_name.h"

namespace korvalen::cli {
namespace {

// The progress line changes at most this often.
constexpr double kProgressInterval = 0.1;

// "0.9 MB/s": decimal units, as transfer rates are usually shown.
std::string RateText(double bytes_per_second) {
  const char* const units[] = {"B/s", "KB/s", "MB/s", "GB/s"};
  int unit = 0;
  while (bytes_per_second >= 1000.0 && unit < 3) {
    bytes_per_second /= 1000.0;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes_per_second,
                units[unit]);
  return text;
}

// "0:07", "1:02:03": whole seconds, rounded up so that the line never says 0:00 too early.
std::string DurationText(double seconds) {
  const auto total = static_cast<long long>(std::ceil(std::min(seconds, 359999.0)));
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                  total % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  }
  return text;
}

// A window's CR and CR LF line breaks as console line breaks.
std::string ConsoleLines(const Text& text) {
  if (text.find(kCr) == Text::npos) return Utf8FromText(text);
  Text lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kCr) {
      lines += kLf;
      if (i + 1 < text.size() && text[i + 1] == kLf) ++i;
    } else {
      lines += text[i];
    }
  }
  return Utf8FromText(lines);
}

// A report's description: what it says before its first line break.
Text FirstLine(const Text& report) { return report.substr(0, report.find_first_of(u"\r\n")); }

bool StartsWith(const Text& text, TextView prefix) {
  return TextView(text).substr(0, prefix.size()) == prefix;
}

}  // namespace

ConsoleView::ConsoleView(const CliOptions& options, FileList& list, std::ostream& out,
                         std::ostream& err, bool err_is_terminal, Clock& clock)
    : list_(list),
      out_(out),
      err_(err),
      err_is_terminal_(err_is_terminal),
      quiet_(options.quiet),
      verbose_(options.verbose),
      save_to_folder_(options.output_dir.has_value()),
      output_dir_(TextFromNativeName(options.output_dir.value_or(""))),
      root_tag_(TextFromUtf8Lossy(options.root_tag)),
      array_tag_(TextFromUtf8Lossy(options.array_tag)),
      tabs_(options.tabs),
      format_(options.format),
      clock_(clock) {}

std::string ConsoleView::Shown(const Text& path) const {
  for (const auto& [known, shown] : shown_paths_) {
    if (known == path) return shown;
  }
  return Utf8FromText(path);
}

void ConsoleView::NoteReplacedCharacters(const Text& input_path, std::uint64_t count) {
  // The output differs from the input's text, so -q keeps it as it keeps every warning.
  PrintLine(Shown(input_path) + ": warning: " + std::to_string(count) +
            (count == 1 ? " character" : " characters") +
            " that XML does not allow written as U+FFFD");
}

void ConsoleView::SetProgressValue(int /*percent*/) { UpdateProgress(); }

void ConsoleView::SetProgressCaption(const Text& caption) {
  caption_ = caption;
  if (!StartsWith(caption, kProcessingCaption)) {
    EndBar();
    return;
  }
  in_file_ = true;
  file_first_report_.clear();
  run_started_ = true;
  UpdateProgress();
}

void ConsoleView::UpdateProgress() {
  // Events processed during a folder scan come before the run and its count.
  if (!ShowsProgress() || !run_started_) return;
  const double now = clock_.MonotonicSeconds();
  if (bar_.empty()) {
    started_ = now;
  } else if (now - drawn_at_ < kProgressInterval) {
    if (!bar_shown_) DrawBar();
    return;
  }
  drawn_at_ = now;
  bar_ = ProgressLine(now);
  DrawBar();
}

// "12 of 2000 files, 3.4 MB/s, 0:05 left": the rate over the whole run so far.
std::string ConsoleView::ProgressLine(double now) const {
  const int total = list_.EntryCount();
  std::string line = std::to_string(files_done_) + " of " + std::to_string(total) + " files";
  const double elapsed = now - started_;
  if (files_done_ == 0 || elapsed <= 0) return line;
  const double rate = static_cast<double>(bytes_done_) / elapsed;
  line += ", " + RateText(rate);
  std::uint64_t bytes_left = 0;
  for (std::size_t i = static_cast<std::size_t>(files_done_); i < sizes_.size(); ++i) {
    bytes_left += sizes_[i];
  }
  // Empty files take time too: without bytes to go by, the files left tell.
  const double left = rate > 0 && bytes_left > 0
                          ? static_cast<double>(bytes_left) / rate
                          : elapsed / files_done_ * std::max(total - files_done_, 0);
  return line + ", " + DurationText(left) + " left";
}

void ConsoleView::DrawBar() {
  Put("\r\x1b[K");
  Put(bar_);
  bar_shown_ = true;
  Flush();
}

void ConsoleView::EndBar() {
  if (!bar_shown_) return;
  Put("\r\x1b[K");
  bar_shown_ = false;
  Flush();
}

void ConsoleView::PrintLine(const std::string& line) {
  // One piece with the bar's clearing and redrawing, so an unbuffered standard error takes
  // the line in one write.
  const bool redraw = bar_shown_;
  const bool holding = std::exchange(holding_, true);
  EndBar();
  Put(line);
  Put("\n");
  if (redraw) DrawBar();
  holding_ = holding;
  Flush();
}

void ConsoleView::Flush() {
  if (holding_ || held_.empty()) return;
  err_.write(held_.data(), static_cast<std::streamsize>(held_.size()));
  err_.flush();
  held_.clear();
}

void ConsoleView::EndBatch() {
  holding_ = false;
  Flush();
}

void ConsoleView::ShowMessage(const Text& text) {
  EndBar();
  const bool nothing_to_do = text == kNoFilesAddedMessage || text == kFolderMissingMessage;
  stopped_ = stopped_ || nothing_to_do;
  if (quiet_ && !nothing_to_do) return;
  // Standard error's held lines come first, as they would have without the batch.
  const bool holding = std::exchange(holding_, false);
  Flush();
  holding_ = holding;
  out_ << ConsoleLines(text) << std::endl;
}

void ConsoleView::ShowErrorReport(const Text& report) {
  ++failures_;
  if (verbose_) {
    PrintLine(ConsoleLines(report));
  } else if (in_file_) {
    if (file_first_report_.empty()) file_first_report_ = FirstLine(report);
  } else {
    ShowProgramError(Utf8FromText(FirstLine(report)));
  }
}

void ConsoleView::FileFinished(const FileOutcome& outcome) {
  in_file_ = false;
  FileResult result = outcome.result;
  Text reason = outcome.reason;
  // A report raised outside the file's own statements (its input's reader has a trap of its
  // own) still makes the file a failure.
  if (result == FileResult::kConverted && !file_first_report_.empty()) {
    result = FileResult::kFailed;
    reason = file_first_report_;
  }
  ++counts_[static_cast<int>(result)];
  ++files_done_;
  const auto index = static_cast<std::size_t>(outcome.position - 1);
  if (outcome.position >= 1 && index < sizes_.size()) bytes_done_ += sizes_[index];
  const std::string input = Shown(outcome.input_path);
  switch (result) {
    case FileResult::kConverted:
      if (!quiet_) PrintLine(input + ": converted to " + Shown(outcome.output_path));
      break;
    case FileResult::kRepaired:
      PrintLine(input + ": warning: " + ConsoleLines(reason) + "; converted to " +
                Shown(outcome.output_path));
      break;
    case FileResult::kFailed:
    case FileResult::kRefused:
      PrintLine(input + ": " + ConsoleLines(reason));
      break;
  }
  UpdateProgress();
}

void ConsoleView::ShowSummary() {
  if (quiet_) return;
  EndBar();
  PrintLine("korvalen-cli: " + std::to_string(counts_[0]) + " converted, " +
            std::to_string(counts_[1]) + " repaired, " + std::to_string(counts_[2]) + " failed, " +
            std::to_string(counts_[3]) + " refused");
}

void ConsoleView::ShowProgramError(const std::string& message) {
  PrintLine("korvalen-cli: " + message);
}

}  // namespace korvalen::cli
