#include "cli/cli.h"

#include <ostream>
#include <variant>

#include "cli/cli_options.h"
#include "cli/console_view.h"
#include "convert/conversion_run.h"
#include "convert/paths.h"
#include "filelist/file_list.h"
#include "filelist/folder_scan.h"
#include "platform/error_trap.h"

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
  ErrorTrap trap(view, u"in Tindrel2021/08/31.Form1.PushButton9_Click ");
  const Text separator(1, Separator(kNativePathStyle));
  FolderList folders{CollapseBackslashes(path + separator)};
  SkippedFolders skipped;
  trap.Step(108, [&] { GetSubDirectories2016(folders, true, fs, view, &skipped); });
  trap.Step(110, [&] { AddFilesOfFolders(list, fs, folders, u"*.json"); });
  for (const SkippedFolder& folder : skipped) {
    err << kProgram << ": " << Utf8FromText(SkippedFolderLine(folder)) << '\n';
  }
}

int Convert(const CliOptions& options, std::ostream& out, std::ostream& err,
            const Environment& environment) {
  FileList list;
  ConsoleView view(options, list, out, err, environment.err_is_terminal);
  for (const std::string& path : options.paths) {
    AddPath(TextFromUtf8Lossy(path), list, environment.fs, view, err);
  }
  if (options.dry_run) {
    if (list.EntryCount() == 0) {
      view.ShowMessage(Text(kNoFilesAddedMessage));
      return kExitStopped;
    }
    for (int position = 1; position <= list.EntryCount(); ++position) {
      out << Utf8FromText(list.EntryText(position)) << '\n';
    }
    out.flush();
    return view.failures() > 0 ? kExitFailures : kExitOk;
  }
  Converter converter(view, environment.fs, environment.clock, options.pause_seconds);
  converter.StartConverting();
  if (view.stopped()) return kExitStopped;
  return view.failures() > 0 ? kExitFailures : kExitOk;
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
  return Convert(std::get<CliOptions>(parsed), out, err, environment);
}

}  // namespace korvalen::cli
