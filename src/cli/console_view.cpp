#include "cli/console_view.h"

#include "convert/paths.h"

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
      save_to_folder_(options.output_dir.has_value()),
      output_dir_(TextFromUtf8Lossy(options.output_dir.value_or(""))),
      root_tag_(TextFromUtf8Lossy(options.root_tag)),
      array_tag_(TextFromUtf8Lossy(options.array_tag)),
      tabs_(options.tabs),
      format_(options.format) {}

void ConsoleView::NoteReplacedCharacters(const Text& input_path, std::uint64_t count) {
  if (quiet_) return;
  const bool redraw = bar_shown_;
  EndBar();
  err_ << Utf8FromText(FileNameOf(input_path)) << ": " << count
       << (count == 1 ? " character" : " characters")
       << " that XML does not allow written as U+FFFD\n";
  if (redraw) DrawBar();
}

void ConsoleView::SetProgressValue(int percent) {
  percent_ = percent;
  if (bar_shown_) DrawBar();
}

void ConsoleView::SetProgressCaption(const Text& caption) {
  caption_ = caption;
  if (quiet_ || !StartsWith(caption, kProcessingCaption)) {
    EndBar();
    return;
  }
  if (err_is_terminal_) {
    DrawBar();
  } else {
    err_ << ConsoleLines(caption) << '\n';
  }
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

void ConsoleView::ShowMessage(const Text& text) {
  EndBar();
  const bool nothing_to_do = text == kNoFilesAddedMessage || text == kFolderMissingMessage;
  stopped_ = stopped_ || nothing_to_do;
  if (quiet_ && !nothing_to_do) return;
  out_ << ConsoleLines(text) << std::endl;
}

void ConsoleView::ShowErrorReport(const Text& report) {
  const bool redraw = bar_shown_;
  EndBar();
  ++failures_;
  err_ << ConsoleLines(report) << '\n';
  if (redraw) DrawBar();
  err_.flush();
}

}  // namespace korvalen::cli
