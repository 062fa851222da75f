// The conversion run's window on a console: messages on standard output; progress, one line per
// file and the closing counts on standard error, all as UTF-8. Used on one
// thread only.
//
// Every line on standard error is labelled by what it is about:
//   "PATH: what happened"            one input file (its path as UTF-8)
//   "korvalen-cli: what happened"    the run, the command line or the standard streams
// and "warning: " follows the label when nothing failed but the user should know (a repaired
// input, replaced characters, a folder left out); warnings, like failures, are shown with -q.
// The window's own message texts are printed as the window words them.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/cli_options.h"
#include "convert/conversion_run.h"
#include "filelist/file_list.h"
#include "platform/clock.h"

namespace korvalen::cli {

class ConsoleView final : public ConversionView {
 public:
  // With `err_is_terminal` and without -q, progress is one line below the others, updated in
  // place at most ten times a second on `clock`.
  ConsoleView(const CliOptions& options, FileList& list, std::ostream& out, std::ostream& err,
              bool err_is_terminal, Clock& clock);

  // Whether the progress line is shown; only then are the inputs' sizes needed.
  bool ShowsProgress() const { return err_is_terminal_ && !quiet_; }
  // The size in bytes of each entry's input by list position, for the rate and the time left.
  void SetInputSizes(std::vector<std::uint64_t> sizes) { sizes_ = std::move(sizes); }
  // Lines name the file at `path` as `shown`: a pipe's spooled files are the user's standard
  // input and output, not temporary files that are gone once the run ends.
  void ShowPathAs(const Text& path, std::string shown) {
    shown_paths_.emplace_back(path, std::move(shown));
  }

  int EntryCount() override { return list_.EntryCount(); }
  Text EntryText(int position) override { return list_.EntryText(position); }
  // The list was filled just before the run, so what its scans learned is still current.
  std::optional<FileIdentity> EntryIdentity(int position) override {
    return list_.EntryIdentity(position);
  }
  Text Text1Text() override { return output_dir_; }
  bool Option1Selected() override { return save_to_folder_; }
  bool Option2Selected() override { return !save_to_folder_; }
  Text Text2Text() override { return root_tag_; }
  Text Text3Text() override { return array_tag_; }
  bool Check1Ticked() override { return tabs_; }
  Text OutputSubfolder(int position) override {
    const auto index = static_cast<std::size_t>(position - 1);
    return index < subfolders_.size() ? subfolders_[index] : Text();
  }
  // The folders below the output folder, by list position (--keep-tree).
  void SetOutputSubfolders(std::vector<Text> subfolders) { subfolders_ = std::move(subfolders); }
  XmlFormat FormatChoice() override { return format_; }
  void NoteReplacedCharacters(const Text& input_path, std::uint64_t count) override;

  void SetProgressValue(int percent) override;
  void SetProgressCaption(const Text& caption) override;

  void ShowMessage(const Text& text) override;
  // In full with --verbose; otherwise a file's reports become its one line, and a report
  // outside any file is printed as its first line.
  void ShowErrorReport(const Text& report) override;
  WindowPointer Pointer() const override { return pointer_; }
  void SetPointer(WindowPointer pointer) override { pointer_ = pointer; }
  // Only brings the progress line up to date.
  void ProcessPendingEvents() override { UpdateProgress(); }
  // One line per file: "PATH: converted to OUTPUT" (not with -q), "PATH: warning: ..." for a
  // repaired file, "PATH: WHY" for a failed or refused one.
  void FileFinished(const FileOutcome& outcome) override;
  // A batch's lines reach standard error in one write when it ends.
  void BeginBatch() override { holding_ = true; }
  void EndBatch() override;

  // "korvalen-cli: 2 converted, 1 repaired, 0 failed, 0 refused", unless -q.
  void ShowSummary();
  // An error of the program itself, such as standard output that cannot be written.
  void ShowProgramError(const std::string& message);

  int failures() const { return failures_; }
  // "No files added." or the missing folder was shown: the run had nothing it could do.
  bool stopped() const { return stopped_; }

 private:
  std::vector<Text> subfolders_;
  std::vector<std::pair<Text, std::string>> shown_paths_;
  // Recomputes and redraws the progress line, unless it was drawn less than 0.1 s ago.
  void UpdateProgress();
  void DrawBar();
  void EndBar();
  void PrintLine(const std::string& line);
  std::string Shown(const Text& path) const;
  // Standard error's text goes out through `held_`: at once, or at the batch's end.
  void Put(std::string_view text) { held_.append(text); }
  void Flush();
  std::string ProgressLine(double now) const;

  FileList& list_;
  std::ostream& out_;
  std::ostream& err_;
  const bool err_is_terminal_;
  const bool quiet_;
  const bool verbose_;
  const bool save_to_folder_;
  const Text output_dir_;
  const Text root_tag_;
  const Text array_tag_;
  const bool tabs_;
  const XmlFormat format_;

  Clock& clock_;
  WindowPointer pointer_ = WindowPointer::kDefault;
  Text caption_;
  bool holding_ = false;
  std::string held_;
  bool bar_shown_ = false;
  std::string bar_;  // the progress line as last drawn
  std::vector<std::uint64_t> sizes_;
  bool run_started_ = false;  // the first file has begun
  double started_ = 0;
  double drawn_at_ = 0;
  int files_done_ = 0;
  std::uint64_t bytes_done_ = 0;
  int failures_ = 0;
  bool stopped_ = false;

  // Between a file's "Processing:" caption and its outcome.
  bool in_file_ = false;
  Text file_first_report_;        // the first line of the file's first report
  int counts_[4] = {0, 0, 0, 0};  // by FileResult
};

}  // namespace korvalen::cli
