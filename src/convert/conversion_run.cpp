#include "convert/conversion_run.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/input_watch.h"
#include "convert/output_stream.h"
#include "convert/paths.h"
#include "convert/pause.h"
#include "convert/text_input.h"
#include "convert/xml_chunk.h"
#include "convert/xml_emit.h"
#include "platform/error_trap.h"
#include "platform/folding_reporter.h"
#include "platform/runtime_error.h"

namespace korvalen {
namespace {

// The progress bar takes whole percents; halves go to the even neighbour.
int Percent(double share) { return static_cast<int>(std::nearbyint(share * 100.0)); }

// Clears the busy flag however the run ends, also when a closed window unwinds it.
class BusyScope {
 public:
  explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
  ~BusyScope() { busy_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& busy_;
};

// The inputs' buffer is kept from file to file, not while the window waits for the next run.
class InputBufferScope {
 public:
  InputBufferScope() = default;
  ~InputBufferScope() { ReleaseInputBuffer(); }
  InputBufferScope(const InputBufferScope&) = delete;
  InputBufferScope& operator=(const InputBufferScope&) = delete;
};

// "the JSON was repaired: Missing '}' at line 3, column 1", counting lines by their LF and
// columns in characters.
template <class CharT>
Text RepairedReason(std::basic_string_view<CharT> text, const json::ReadProblem& problem) {
  const TextPlace place =
      PlaceOf(text, static_cast<std::size_t>(std::max<std::int64_t>(problem.position, 1) - 1));
  return u"the JSON was repaired: " + problem.what + u" at line " + NumberText(place.line) +
         u", column " + NumberText(place.column);
}

constexpr int kOutOfMemory = 7;

// "3.2 GB", "512 bytes": a size as a person reads it.
Text SizeText(std::uint64_t bytes) {
  if (bytes < 1000) return NumberText(static_cast<std::int64_t>(bytes)) + u" bytes";
  const char* const units[] = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes) / 1000.0;
  int unit = 0;
  while (value >= 1000.0 && unit < 3) {
    value /= 1000.0;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
  return TextFromUtf8Lossy(text);
}

// "4,194,304": a byte count with its thousands apart.
Text GroupedNumber(std::uint64_t number) {
  const std::string digits = std::to_string(number);
  Text grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += u',';
    grouped += static_cast<char16_t>(digits[i]);
  }
  return grouped;
}

// What a failure's description says about its cause: the system's reason in parentheses at its
// end, else the words before the path.
Text CauseOf(const RuntimeError& error) {
  const Text& text = error.description;
  if (!text.empty() && text.back() == u')') {
    const auto open = text.rfind(u" (");
    if (open != Text::npos) return text.substr(open + 2, text.size() - open - 3);
  }
  const auto colon = text.find(u": ");
  return colon == Text::npos ? text : text.substr(0, colon);
}

// Runs `statement`, keeping a copy of the failure it passes on.
template <class Statement>
void Keeping(std::optional<RuntimeError>& failure, Statement&& statement) {
  try {
    statement();
  } catch (const RuntimeError& error) {
    failure = error;
    throw;
  }
}

}  // namespace

Text OutputPathFor(ConversionView& view, const Text& input_path, PathStyle style,
                   const Text& subfolder) {
  Text name = StripExtension(FileNameOf(input_path, style)) + u".xml";
  const Text separator(1, Separator(style));
  if (view.Option1Selected()) {
    const Text below = subfolder.empty() ? Text() : subfolder + separator;
    return CollapseBackslashes(view.Text1Text() + separator + below + name, style);
  }
  if (view.Option2Selected()) {
    const Text folder = FolderOf(input_path, style);
    // A bare name has no folder part; its output goes beside it, not to the root.
    if (folder.empty()) return name;
    return CollapseBackslashes(folder + separator + name, style);
  }
  return name;
}

Converter::Converter(ConversionView& view, FileSystem& fs, Clock& clock, double pause_seconds,
                     EncodingChoice encoding)
    : view_(view), fs_(fs), clock_(clock), pause_seconds_(pause_seconds), encoding_(encoding) {}

Converter::Converter(const Converter& run, ConversionView& view, Clock& clock)
    : view_(view),
      fs_(run.fs_),
      clock_(clock),
      pause_seconds_(run.pause_seconds_),
      encoding_(run.encoding_),
      max_output_size_(run.max_output_size_),
      // With refusals decided the run's facts are not asked again; a copy per entry would cost a
      // large run time in the square of its length.
      inputs_(run.decided_ ? std::vector<FileIdentity>() : run.inputs_),
      format_(run.format_),
      decided_(run.decided_) {}

void Converter::StartConverting() {
  if (busy_) return;
  BusyScope busy(busy_);
  InputBufferScope input_buffer;
  ErrorTrap trap(view_, Text(kConversionLocation));

  Text root_tag;
  Text array_tag;
  trap.Step(kLabelTakeRootTag, [&] { root_tag = view_.Text2Text(); });
  trap.Step(kLabelTakeArrayTag, [&] { array_tag = view_.Text3Text(); });
  format_ = view_.FormatChoice();
  if (const auto message = InvalidTagMessage(format_, root_tag, array_tag)) {
    view_.ShowMessage(Text(*message));
    return;
  }

  if (trap.Test(kLabelListEmptyTest, [&] { return view_.EntryCount() == 0; })) {
    trap.Step(kLabelNoFilesMessage, [&] { view_.ShowMessage(Text(kNoFilesAddedMessage)); });
    return;
  }
  if (trap.Test(kLabelFolderMissingTest, [&] {
        // Both are read, as the window's check always reads both.
        const bool beside_source = view_.Option2Selected();
        const bool folder_exists = FolderExists(fs_, view_.Text1Text());
        return !(beside_source || folder_exists);
      })) {
    trap.Step(kLabelFolderMissingMessage, [&] { view_.ShowMessage(Text(kFolderMissingMessage)); });
    return;
  }

  int count = 0;
  trap.Step(kLabelCountEntries, [&] { count = view_.EntryCount(); });
  // Taken before any output is written, since an output could replace a later input.
  BeginRunFacts(count);
  decided_.reset();
  if (runner_) {
    runner_(*this, trap, count, root_tag, array_tag);
  } else {
    for (int position = 1; position <= count; ++position) {
      ConvertEntry(trap, position, root_tag, array_tag);
    }
  }

  trap.Step(kLabelDefaultPointer, [&] { view_.SetPointer(WindowPointer::kDefault); });
  trap.Step(kLabelProgressReset, [&] { view_.SetProgressValue(0); });
  trap.Step(kLabelCaptionReset, [&] { view_.SetProgressCaption(Text(kProgressRestingCaption)); });
  trap.Step(kLabelDoneMessage, [&] { view_.ShowMessage(Text(kDoneMessage)); });
}

void Converter::BeginRunFacts(int count) {
  inputs_.clear();
  claimed_.clear();
  start_statuses_.clear();
  folders_.clear();
  for (int position = 1; position <= count; ++position) {
    try {
      Text path = view_.EntryText(position);
      const std::optional<FileIdentity> listed = view_.EntryIdentity(position);
      // A scanned file is opened later on what its listing told; its stamp is taken then.
      const std::optional<FileStatus> status =
          listed ? std::optional<FileStatus>(
                       FileStatus{*listed, FileStamp{-1, -1}, kAttrArchive, false})
                 : fs_.Status(path);
      if (status) inputs_.push_back(status->identity);
      start_statuses_.emplace_back(std::move(path), status);
    } catch (const RuntimeError&) {
      // The entry's own step reports an entry that cannot be taken.
      start_statuses_.emplace_back();
    }
  }
  // Sorted for the lookup each output over an existing file makes: a batch stays linear.
  std::sort(inputs_.begin(), inputs_.end());
}

std::optional<FileStatus> Converter::StartStatusOf(int position, const Text& input_path) {
  const auto index = static_cast<std::size_t>(position - 1);
  // The list may have changed while the run handled events: only the same path is known.
  // A path missing then may be an output an earlier entry has written since: looked up again.
  if (index < start_statuses_.size() && start_statuses_[index].first == input_path &&
      !input_path.empty() && start_statuses_[index].second) {
    return start_statuses_[index].second;
  }
  return fs_.Status(input_path);
}

// ASCII letters folded: a file system that ignores case must never make a present name look
// absent.
static Text FoldedName(const Text& name) {
  Text folded = name;
  for (char16_t& c : folded) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return folded;
}

Converter::OutputFolder& Converter::OutputFolderOf(const Text& folder) {
  auto [found, first] = folders_.try_emplace(folder);
  if (first) {
    found->second.identity = fs_.Identity(folder);
    if (found->second.identity) {
      // The entries there now: an output whose name is not among them needs no lookup.
      try {
        std::map<Text, ListedEntry> entries;
        for (ListedEntry& entry : fs_.ListEntries(folder)) {
          auto [place, added] = entries.try_emplace(FoldedName(entry.name), std::move(entry));
          if (!added) place->second.identity.reset();
        }
        found->second.entries = std::move(entries);
      } catch (const RuntimeError&) {
        // Each output is looked up then.
      }
    }
  }
  return found->second;
}

std::optional<FileStatus> Converter::OutputStatus(const OutputFolder& place, const Text& name,
                                                  const Text& output_path) {
  // A name that an input of the run has claimed since may have been written since.
  if (!place.identity || !place.entries ||
      claimed_.contains({place.identity->device, place.identity->inode, name})) {
    return fs_.Status(output_path);
  }
  const auto found = place.entries->find(FoldedName(name));
  if (found == place.entries->end()) return std::nullopt;  // no file yet
  const ListedEntry& entry = found->second;
  constexpr int kKind = kAttrArchive | kAttrDirectory | kAttrSystem | kAttrAlias;
  if (entry.name != name || !entry.identity || (entry.unknown & kKind) != 0 ||
      (entry.attributes & kKind) != kAttrArchive) {
    return fs_.Status(output_path);
  }
  // A regular file, as listed. Its protection and mode are looked up once, when it is replaced.
  return FileStatus{*entry.identity, FileStamp{-1, -1}, kAttrArchive};
}

std::optional<Text> Converter::RefusalFor(const Text& input_path,
                                          const std::optional<FileStatus>& input_status,
                                          const Text& output_path,
                                          std::optional<FileStatus>& output_status) {
  Text folder = FolderOf(output_path);
  if (folder.empty()) folder = u".";
  const OutputFolder& place = OutputFolderOf(folder);
  const Text name = FileNameOf(output_path);
  // Converting data.xml beside itself, or over another input of the list, would destroy a
  // source (through any link to it) before it is read.
  output_status = OutputStatus(place, name, output_path);
  const std::optional<FileIdentity> input =
      input_status ? std::optional<FileIdentity>(input_status->identity) : std::nullopt;
  if (output_status) {
    const FileIdentity& output = output_status->identity;
    if (output == input) return u"The output file would overwrite its own input: " + output_path;
    if (std::binary_search(inputs_.begin(), inputs_.end(), output)) {
      return u"The output file would overwrite another input of this run: " + output_path;
    }
  }
  if (!place.identity) return std::nullopt;  // creating the output reports the missing folder
  const OutputKey key{place.identity->device, place.identity->inode, name};
  const auto [claim, first] = claimed_.try_emplace(key, Claim{input, input_path});
  if (first) return std::nullopt;
  // The same file listed twice converts twice; two files never share one result.
  const bool same_file = input ? claim->second.input == input
                               : !claim->second.input && claim->second.input_path == input_path;
  if (same_file) return std::nullopt;
  return u"The output file " + output_path + u" is the result of " + claim->second.input_path +
         u", so " + input_path + u" is not converted";
}

int Converter::DecideRefusals(int count, const std::function<void(int)>& decided) {
  decided_ = std::make_shared<Decisions>();
  decided_->items.resize(static_cast<std::size_t>(std::max(count, 0)));
  // Entries come folder by folder: each folder is looked up once in a row.
  Text last_folder;
  std::optional<FileIdentity> folder;
  for (int position = 1; position <= count; ++position) {
    // The entry's own statements, so a failing one leaves the same paths behind.
    Text input_path;
    Text output_path;
    try {
      input_path = view_.EntryText(position);
    } catch (const RuntimeError&) {
    }
    try {
      output_path =
          OutputPathFor(view_, input_path, kNativePathStyle, view_.OutputSubfolder(position));
    } catch (const RuntimeError&) {
    }
    Text input_folder = FolderOf(input_path);
    if (input_folder.empty()) input_folder = u".";
    if (position == 1 || input_folder != last_folder) {
      folder.reset();
      try {
        folder = fs_.Identity(input_folder);
      } catch (const RuntimeError&) {
      }
      last_folder = std::move(input_folder);
    }
    // The entries after it are decided as they come, with the claims of those before.
    if (folder && claimed_.contains({folder->device, folder->inode, FileNameOf(input_path)})) {
      return position;
    }
    Decision& decision = decided_->items[static_cast<std::size_t>(position - 1)];
    try {
      decision.input_status = StartStatusOf(position, input_path);
      decision.refusal =
          RefusalFor(input_path, decision.input_status, output_path, decision.output_status);
    } catch (const RuntimeError& error) {
      decision.failure = error;
    }
    decided_->count.store(position, std::memory_order_release);
    if (decided) decided(position);
  }
  return count + 1;
}

std::optional<Text> Converter::RefusalOf(int position, const Text& input_path,
                                         const Text& output_path,
                                         std::optional<FileStatus>& input_status,
                                         std::optional<FileStatus>& output_status) {
  if (!decided_ || position < 1 || position > decided_->count.load(std::memory_order_acquire)) {
    input_status = StartStatusOf(position, input_path);
    return RefusalFor(input_path, input_status, output_path, output_status);
  }
  const Decision& decision = decided_->items[static_cast<std::size_t>(position - 1)];
  input_status = decision.input_status;
  output_status = decision.output_status;
  if (decision.failure) throw *decision.failure;
  return decision.refusal;
}

namespace {

// The classic conversion of one input into one output, from reading to commit. It touches the
// view (its callbacks), the file system and what it is given; nothing shared between entries.
class ClassicEntry {
 public:
  struct Job {
    Text input_path;
    Text output_path;
    const Text& root_tag;
    const Text& array_tag;
    std::optional<FileStatus> input_status;   // from the run's start
    std::optional<FileStatus> output_status;  // looked up (or listed) just before
    EncodingChoice encoding;
    std::optional<std::uint64_t> max_output_size;
  };

  ClassicEntry(ConversionView& view, FileSystem& fs, ErrorTrap& trap, const Job& job)
      : view_(view), fs_(fs), trap_(trap), job_(job), watched_(fs, watch_) {
    watched_.KnowInput(job.input_path, job.input_status);
    watched_.KnowOutput(job.output_status);
  }

  FileEnd Run() {
    try {
      if (auto end = ReadInput()) return *end;
      stage_ = kLabelCreateOutput;
      OutputTextStream out(input_.encoding());
      if (auto end = CreateOutput(out)) return *end;
      stage_ = kLabelConvertText;
      if (auto end = WriteDocument(out)) return *end;
    } catch (const std::bad_alloc&) {
      // One file too large for the memory left must not end the batch: its buffers are gone now.
      const Text size = SizeText(watch_.size_at_open);
      trap_.Report(RuntimeError{kOutOfMemory, u"Out of memory: " + job_.input_path + u" (" + size +
                                                  u" input) was not converted"},
                   stage_);
      return {FileResult::kFailed, u"out of memory (" + size + u" input)"};
    }
    if (const auto& failure = trap_.first_failure()) {
      return {FileResult::kFailed, failure->error.description};
    }
    if (watch_.Unreadable()) return {FileResult::kFailed, u"cannot read it: " + ReadCause()};
    if (!repaired_.empty()) return {FileResult::kRepaired, std::move(repaired_)};
    return {FileResult::kConverted, {}};
  }

 private:
  Text ReadCause() const {
    return watch_.first_failure ? CauseOf(*watch_.first_failure) : Text(u"it cannot be opened");
  }

  // Only a whole, unchanged input may replace a result; an input that could not be read at all
  // still gives the empty document where there is no result yet.
  std::optional<FileEnd> ReadInput() {
    // The chunks were cut for reading only: the text is converted as one, so a value that
    // crosses a cut stays whole.
    const auto read = [&] {
      trap_.Step(kLabelReadInput, [&] {
        input_ = ReadFileToTextFSO(watched_, view_, job_.input_path, job_.encoding);
      });
    };
    read();
    if (watch_.changed && watched_.OpenedOnKnownStatus() && !input_.refused() &&
        !watch_.Truncated()) {
      // Changed since the run looked at it, maybe before its turn: read it as it is now.
      watch_ = InputWatch{};
      watched_.KnowInput(job_.input_path, std::nullopt);
      read();
    }
    // The reader reported a refused text itself; the file ends here with nothing written.
    if (input_.refused()) return FileEnd{FileResult::kFailed, input_.refusal()};
    if (watch_.Truncated()) {
      return FileEnd{FileResult::kFailed, u"read error after " + GroupedNumber(watch_.bytes_read) +
                                              u" bytes: " + ReadCause()};
    }
    if (watch_.changed) {
      trap_.Step(kLabelReadInput, [&] {
        Raise(kDeviceIoError,
              u"The input changed while it was read, so it was not converted: " + job_.input_path);
      });
      return FileEnd{FileResult::kFailed, u"the input changed while it was read"};
    }
    if (watch_.Unreadable() && fs_.Identity(job_.output_path)) {
      return FileEnd{FileResult::kFailed, u"cannot read it: " + ReadCause() + u"; the earlier " +
                                              job_.output_path + u" is kept"};
    }
    return std::nullopt;
  }

  // Creates the output and sets the limit that stops a runaway one.
  std::optional<FileEnd> CreateOutput(OutputTextStream& out) {
    std::optional<RuntimeError> create_error;
    trap_.Step(kLabelCreateOutput,
               [&] { Keeping(create_error, [&] { out.Create(watched_, job_.output_path); }); });
    if (create_error) {
      return FileEnd{FileResult::kFailed,
                     u"cannot write " + job_.output_path + u": " + CauseOf(*create_error)};
    }
    const auto& fixed = job_.max_output_size;
    const std::uint64_t limit =
        fixed.value_or(std::max(kRunawayOutputBytes, kRunawayOutputFactor * watch_.size_at_open));
    // The report speaks to the window as well; the one-line reason to the console.
    const Text limit_text = fixed
                                ? u"output passed the limit of " + GroupedNumber(limit) + u" bytes"
                                : Text(u"output passed 1 GiB and 100 times the input's size");
    limit_reason_ = fixed ? limit_text : limit_text + u"; try without TAB indentation (--no-tabs)";
    const TextView advice = u"; without TAB indentation it is usually far smaller";
    out.SetSizeLimit(limit, RuntimeError{kOverflow, u"The output was stopped and not saved: " +
                                                        job_.output_path + u" (" + limit_text +
                                                        Text(fixed ? u"" : advice) + u")"});
    return std::nullopt;
  }

  // Prolog, the text, epilog and the commit; a failed write or commit ends the file.
  std::optional<FileEnd> WriteDocument(OutputTextStream& out) {
    try {
      trap_.Step(kLabelProlog, [&] { WriteXmlProlog(out, job_.root_tag, trap_); });
      ConvertText(out);
      trap_.Step(kLabelEpilog, [&] { WriteXmlEpilog(out, job_.root_tag, trap_); });
    } catch (const OutputStopped&) {
      // The failed write was reported where it happened.
    }
    if (const auto& error = out.write_error()) {
      if (out.passed_size_limit()) return FileEnd{FileResult::kFailed, limit_reason_};
      return FileEnd{FileResult::kFailed,
                     u"cannot write " + job_.output_path + u": " + CauseOf(*error)};
    }
    std::optional<RuntimeError> close_error;
    trap_.Step(kLabelCloseOutput, [&] { Keeping(close_error, [&] { out.Close(); }); });
    if (close_error) {
      return FileEnd{FileResult::kFailed,
                     u"cannot write " + job_.output_path + u": " + CauseOf(*close_error)};
    }
    return std::nullopt;
  }

  // The text in one pass, showing the share done at each cut between chunks.
  void ConvertText(OutputTextStream& out) {
    // Every file starts from a fresh state, so it converts exactly as it would alone.
    XmlEmitState state;
    XmlOptions options{job_.root_tag, job_.array_tag, [this] { return view_.Check1Ticked(); }};
    const std::size_t chunk_count = std::max<std::size_t>(input_.chunk_count(), 1);
    const auto show_share = [&](std::size_t chunks_begun) {
      trap_.Step(kLabelEventsInFile, [&] { view_.ProcessPendingEvents(); });
      trap_.Step(kLabelTextProgressValue, [&] {
        view_.SetProgressValue(Percent(static_cast<double>(chunks_begun) / chunk_count));
      });
    };
    show_share(1);
    std::size_t next_cut = kChunkCharacters;
    const auto after_value = [&](std::int64_t reader_position) -> std::int64_t {
      constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
      const std::size_t consumed = reader_position > 0 ? std::size_t(reader_position) - 1 : 0;
      if (next_cut >= chunk_count * kChunkCharacters) return kNever;
      if (consumed >= next_cut) {
        const std::size_t cuts_passed = std::min(consumed / kChunkCharacters, chunk_count - 1);
        next_cut = (cuts_passed + 1) * kChunkCharacters;
        show_share(cuts_passed + 1);
      }
      // The position at which the reader will have consumed up to the next cut.
      return static_cast<std::int64_t>(
          std::min<std::uint64_t>(next_cut + 1, static_cast<std::uint64_t>(kNever)));
    };
    ChunkWatch chunk_watch;
    chunk_watch.keep_live = [&] {
      trap_.Step(kLabelEventsInFile, [&] { view_.ProcessPendingEvents(); });
    };
    trap_.Step(kLabelConvertText, [&] {
      ConvertInputText(out, state, options, input_, trap_, after_value, &chunk_watch);
    });
    if (chunk_watch.first_problem) {
      repaired_ = input_.WithText(
          [&](auto text) { return RepairedReason(text, *chunk_watch.first_problem); });
    }
  }

  ConversionView& view_;
  FileSystem& fs_;
  ErrorTrap& trap_;
  const Job& job_;
  InputWatch watch_;
  WatchingFileSystem watched_;
  InputText input_;
  int stage_ = kLabelReadInput;
  Text limit_reason_;
  Text repaired_;  // the reader's first problem, for a file it had to repair
};

}  // namespace

Text Converter::TakeEntry(ErrorTrap& trap, int position) {
  trap.Step(kLabelHourglass, [&] { view_.SetPointer(WindowPointer::kHourglass); });
  Text input_path;
  trap.Step(kLabelTakeEntry, [&] { input_path = view_.EntryText(position); });
  trap.Step(kLabelFileProgressValue, [&] {
    // Entries added during the run count here, though only the first ones are converted.
    const int current = view_.EntryCount();
    if (current == 0) Raise(11, u"Division by zero");
    view_.SetProgressValue(Percent(static_cast<double>(position) / current));
  });
  trap.Step(kLabelFileProgressCaption,
            [&] { view_.SetProgressCaption(Text(kProcessingCaption) + FileNameOf(input_path)); });
  trap.Step(kLabelEventsBeforeFile, [&] { view_.ProcessPendingEvents(); });
  trap.Step(kLabelPause, [&] { PauseSeconds(pause_seconds_, clock_, view_); });
  return input_path;
}

void Converter::ConvertEntry(ErrorTrap& run_trap, int position, const Text& root_tag,
                             const Text& array_tag) {
  // A trap of the file's own, so its outcome can be told from the reports it raised; a report
  // that repeats within the file is shown once, and once more with its count at the end.
  FoldingReporter folding(run_trap.reporter());
  ErrorTrap trap(folding, run_trap.location());
  FileOutcome outcome;
  outcome.position = position;
  outcome.input_path = TakeEntry(trap, position);
  trap.Step(kLabelOutputPath, [&] {
    outcome.output_path =
        OutputPathFor(view_, outcome.input_path, kNativePathStyle, view_.OutputSubfolder(position));
  });
  const FileEnd end = ConvertTaken(trap, position, outcome, root_tag, array_tag);
  outcome.result = end.result;
  outcome.reason = end.reason;
  folding.Flush();
  view_.FileFinished(outcome);
}

FileEnd Converter::ConvertTaken(ErrorTrap& trap, int position, const FileOutcome& outcome,
                                const Text& root_tag, const Text& array_tag) {
  const Text& input_path = outcome.input_path;
  const Text& output_path = outcome.output_path;
  std::optional<FileStatus> input_status;
  std::optional<FileStatus> output_status;
  bool refused = false;
  trap.Step(kLabelOwnInputCheck, [&] {
    if (const std::optional<Text> refusal =
            RefusalOf(position, input_path, output_path, input_status, output_status)) {
      refused = true;
      Raise(kPermissionDenied, *refusal);
    }
  });
  if (refused) return {FileResult::kRefused, trap.first_failure()->error.description};
  if (format_ != XmlFormat::kClassic) {
    trap.Step(kLabelConvertText, [&] {
      ConvertStandardEntry(input_path, output_path, output_status, root_tag, array_tag);
    });
    if (const auto& failure = trap.first_failure()) {
      return {FileResult::kFailed, failure->error.description};
    }
    return {FileResult::kConverted, {}};
  }
  const ClassicEntry::Job job{input_path,   output_path,   root_tag,  array_tag,
                              input_status, output_status, encoding_, max_output_size_};
  return ClassicEntry(view_, fs_, trap, job).Run();
}

}  // namespace korvalen
