#include "cli/cli.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "cli/cli_options.h"
#include "cli/console_view.h"
#include "convert/conversion_run.h"
#include "convert/parallel_run.h"
#include "convert/paths.h"
#include "filelist/add_folder.h"
#include "filelist/file_list.h"
#include "platform/environment.h"
#include "platform/error_trap.h"
#include "platform/native_name.h"
#include "platform/runtime_error.h"
#include "platform/utf8_path.h"

#ifndef KORVALEN_VERSION
#define KORVALEN_VERSION "unknown"
#endif

namespace korvalen::cli {
namespace {

constexpr const char* kProgram = "korvalen-cli";

// A folder argument is scanned as "Add All JSON File(s) In Folder" scans the chosen folder;
// anything else enters the list as it is, as a dropped file does.
void AddPath(const Text& path, FileList& list, FileSystem& fs, ConsoleView& view,
             std::ostream& err) {
  if (!FolderExists(fs, path)) {
    list.AddEntry(path);
    return;
  }
  ErrorTrap trap(view, Text(kAddFolderLocation));
  SkippedFolders skipped;
  AddJsonFilesOfTree(list, CollapseBackslashes(path + kNativeSeparator), fs, view, trap, skipped);
  for (const SkippedFolder& folder : skipped) {
    err << kProgram << ": warning: " << Utf8FromText(SkippedFolderLine(folder)) << '\n';
  }
}

// What went to standard output must have arrived: a full disk or /dev/full is a failure.
bool Flushed(std::ostream& out, ConsoleView& view) {
  errno = 0;
  out.flush();
  if (out) return true;
  const int error = errno;
  view.ShowProgramError(std::string("cannot write to standard output") +
                        (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
  return false;
}

// The folder of `entry` below `root`, the folder it was found in; "" when it lies in the root.
Text SubfolderBelow(const Text& root, const Text& entry) {
  if (root.empty() || TextView(entry).substr(0, root.size()) != root) return {};
  Text below = FolderOf(TextView(entry).substr(root.size()));
  while (!below.empty() && below.back() == Separator(kNativePathStyle)) below.pop_back();
  return below;
}

// The number of files converted at once: as given, else one per processor core.
int JobsFor(const CliOptions& options, const Environment& environment) {
  if (options.jobs > 0) return options.jobs;
  return static_cast<int>(std::clamp<unsigned>(environment.cores, 1, kMostJobs));
}

// Each entry's input size, 0 where it cannot be told; for the progress line only.
std::vector<std::uint64_t> InputSizes(const FileList& list) {
  std::vector<std::uint64_t> sizes;
  for (int position = 1; position <= list.EntryCount(); ++position) {
    sizes.push_back(FileSizeOf(list.EntryText(position)).value_or(0));
  }
  return sizes;
}

int Convert(const CliOptions& options, std::ostream& out, std::ostream& err,
            const Environment& environment) {
  FileList list;
  ConsoleView view(options, list, out, err, environment.err_is_terminal, environment.clock);
  // Where each entry was found: a scanned folder, or "" for a path given as it is.
  std::vector<Text> roots;
  for (const std::string& path : options.paths) {
    const Text text = TextFromNativeName(path);
    const bool folder = FolderExists(environment.fs, text);
    AddPath(text, list, environment.fs, view, err);
    const Text root =
        folder ? CollapseBackslashes(text + Text(1, Separator(kNativePathStyle))) : Text();
    roots.resize(static_cast<std::size_t>(list.EntryCount()), root);
  }
  if (options.keep_tree && !options.dry_run) {
    std::vector<Text> subfolders;
    const Text separator(1, Separator(kNativePathStyle));
    for (int position = 1; position <= list.EntryCount(); ++position) {
      subfolders.push_back(SubfolderBelow(roots[position - 1], list.EntryText(position)));
      // Entries of one folder come together: each folder is made once.
      if (subfolders.back().empty() ||
          (position > 1 && subfolders.back() == subfolders[subfolders.size() - 2])) {
        continue;
      }
      try {
        environment.fs.CreateFolder(TextFromNativeName(*options.output_dir) + separator +
                                    subfolders.back());
      } catch (const RuntimeError&) {
        // A folder that cannot be made is reported with its output.
      }
    }
    view.SetOutputSubfolders(std::move(subfolders));
  }
  if (options.dry_run) {
    if (list.EntryCount() == 0) {
      view.ShowMessage(Text(kNoFilesAddedMessage));
      return kExitStopped;
    }
    for (int position = 1; position <= list.EntryCount(); ++position) {
      // The names exactly as on disk, so the list can feed other programs.
      out << NativeNameFromText(list.EntryText(position)) << '\n';
    }
    const bool written = Flushed(out, view);
    return view.failures() > 0 || !written ? kExitFailures : kExitOk;
  }
  Converter converter(view, environment.fs, environment.clock, options.pause_seconds,
                      options.encoding);
  converter.SetMaxOutputSize(options.max_output_size);
  const int jobs = JobsFor(options, environment);
  if (jobs > 1) converter.SetEntryRunner(ParallelEntries(view, environment.clock, jobs));
  if (view.ShowsProgress()) view.SetInputSizes(InputSizes(list));
  converter.StartConverting();
  if (view.stopped()) return kExitStopped;
  view.ShowSummary();
  const bool written = Flushed(out, view);
  return view.failures() > 0 || !written ? kExitFailures : kExitOk;
}

// A folder of our own under the temporary folder, removed with everything in it.
class SpoolFolder {
 public:
  SpoolFolder() : path_(CreateTemporaryFolder().value_or("")) {}
  ~SpoolFolder() { RemoveTemporaryFolder(path_); }
  SpoolFolder(const SpoolFolder&) = delete;
  SpoolFolder& operator=(const SpoolFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

bool CopyStream(std::istream& from, std::ostream& to) {
  std::string block(1 << 16, '\0');
  while (from) {
    from.read(block.data(), static_cast<std::streamsize>(block.size()));
    to.write(block.data(), from.gcount());
  }
  return from.eof() && static_cast<bool>(to);
}

// "-": standard input is spooled to a file and converted like any other; the result reaches
// standard output only when the conversion reported no failure, so a pipe never receives
// half a document. Messages go to standard error, which is not part of the pipe.
int ConvertPipe(CliOptions options, std::ostream& out, std::ostream& err,
                const Environment& environment) {
  SpoolFolder spool;
  if (spool.path().empty()) {
    err << kProgram << ": cannot create a temporary folder\n";
    return kExitFailures;
  }
  const std::string input = Utf8OfPath(PathOfUtf8(spool.path()) / "stdin.json");
  {
    std::ofstream file(PathOfUtf8(input), std::ios::binary);
    if (!CopyStream(*environment.in, file) || !file.flush()) {
      err << kProgram << ": cannot read standard input\n";
      return kExitFailures;
    }
  }
  options.paths = {input};
  options.output_dir = spool.path();
  FileList list;
  ConsoleView view(options, list, err, err, environment.err_is_terminal, environment.clock);
  list.AddEntry(TextFromNativeName(input));
  view.ShowPathAs(TextFromNativeName(input), "-");
  const std::string output = Utf8OfPath(PathOfUtf8(spool.path()) / "stdin.xml");
  view.ShowPathAs(TextFromNativeName(output), "standard output");
  if (view.ShowsProgress()) view.SetInputSizes(InputSizes(list));
  Converter converter(view, environment.fs, environment.clock, options.pause_seconds,
                      options.encoding);
  converter.SetMaxOutputSize(options.max_output_size);
  converter.StartConverting();
  if (view.stopped()) return kExitStopped;
  if (view.failures() > 0) return kExitFailures;
  std::ifstream result(PathOfUtf8(output), std::ios::binary);
  if (!result || !CopyStream(result, out) || !out.flush()) {
    err << kProgram << ": cannot write to standard output\n";
    return kExitFailures;
  }
  return kExitOk;
}

}  // namespace

int Run(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  return Run(args, out, err, Environment{});
}

int Run(std::span<const std::string> args, std::ostream& out, std::ostream& err,
        const Environment& environment) {
  const ParsedCommandLine parsed = ParseCommandLine(args);
  if (const auto* usage = std::get_if<UsageError>(&parsed)) {
    err << kProgram << ": " << usage->message << '\n'
        << "Try '" << kProgram << " --help' for more information.\n";
    return kExitStopped;
  }
  if (std::holds_alternative<ShowHelp>(parsed)) {
    out << UsageText();
    return kExitOk;
  }
  if (std::holds_alternative<ShowVersion>(parsed)) {
    out << kProgram << ' ' << KORVALEN_VERSION << '\n';
    return kExitOk;
  }
  const CliOptions& options = std::get<CliOptions>(parsed);
  if (options.pipe && !options.dry_run) {
    return ConvertPipe(options, out, err, environment);
  }
  return Convert(options, out, err, environment);
}

}  // namespace korvalen::cli
