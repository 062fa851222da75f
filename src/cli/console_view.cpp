#include "cli/console_view.h"

#include "convert/paths.h"
#include "platform/native_name.h"

namespace korvalen::cli {
namespace {

constexpr int kBarWidth = 30;

// A window's CR and CR LF line breaks as console line breaks.
std::string ConsoleLines(const Text& text) {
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
                         std::ostream& err, bool err_is_terminal)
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
      format_(options.format) {}

void ConsoleView::NoteReplacedCharacters(const Text& input_path, std::uint64_t count) {
  // The output differs from the input's text, so -q keeps it as it keeps every warning.
  PrintLine(Utf8FromText(input_path) + ": warning: " + std::to_string(count) +
            (count == 1 ? " character" : " characters") +
            " that XML does not allow written as U+FFFD");
}

void ConsoleView::SetProgressValue(int percent) {
  percent_ = percent;
  if (bar_shown_) DrawBar();
}

void ConsoleView::SetProgressCaption(const Text& caption) {
  caption_ = caption;
  if (!StartsWith(caption, kProcessingCaption)) {
    EndBar();
    return;
  }
  in_file_ = true;
  file_first_report_.clear();
  if (!quiet_ && err_is_terminal_) DrawBar();
}

void ConsoleView::DrawBar() {
  const int filled = percent_ * kBarWidth / 100;
  err_ << "\r\x1b[K[" << std::string(filled, '#') << std::string(kBarWidth - filled, ' ') << "] ";
  err_.width(3);
  err_ << percent_ << "% " << ConsoleLines(caption_) << std::flush;
  bar_shown_ = true;
}

void ConsoleView::EndBar() {
  if (!bar_shown_) return;
  err_ << "\r\x1b[K" << std::flush;
  bar_shown_ = false;
}

void ConsoleView::PrintLine(const std::string& line) {
  const bool redraw = bar_shown_;
  EndBar();
  err_ << line << '\n';
  if (redraw) DrawBar();
  err_.flush();
}

void ConsoleView::ShowMessage(const Text& text) {
  EndBar();
  const bool nothing_to_do = text == kNoFilesAddedMessage || text == kFolderMissingMessage;
  stopped_ = stopped_ || nothing_to_do;
  if (quiet_ && !nothing_to_do) return;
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
  const std::string input = Utf8FromText(outcome.input_path);
  switch (result) {
    case FileResult::kConverted:
      if (!quiet_) PrintLine(input + ": converted to " + Utf8FromText(outcome.output_path));
      break;
    case FileResult::kRepaired:
      PrintLine(input + ": warning: " + ConsoleLines(reason) + "; converted to " +
                Utf8FromText(outcome.output_path));
      break;
    case FileResult::kFailed:
    case FileResult::kRefused:
      PrintLine(input + ": " + ConsoleLines(reason));
      break;
  }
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
