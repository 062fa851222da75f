// Start Converting: every entry of the file list becomes one XML file, with the progress bar,
// the hourglass and the closing message showing the state of the run.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "convert/standard_xml.h"
#include "platform/clock.h"
#include "platform/encoding.h"
#include "platform/file_system.h"
#include "platform/path_style.h"
#include "platform/text.h"
#include "platform/window_services.h"

namespace korvalen {

// How one entry of the run ended, for views that sum up a run rather than show each report.
enum class FileResult { kConverted, kRepaired, kFailed, kRefused };

// How one file ended: its result and the one-line reason.
struct FileEnd {
  FileResult result;
  Text reason;
};

struct FileOutcome {
  int position = 0;
  Text input_path;
  Text output_path;
  FileResult result = FileResult::kConverted;
  // One line naming what failed and why (or, when repaired, the reader's first problem).
  Text reason;
};

// What the run asks of the main window. Every value is asked for at the moment the run needs
// it, so a change made while the run processes events takes effect for the later files.
class ConversionView : public WindowServices {
 public:
  // The file list, positions from 1.
  virtual int EntryCount() = 0;
  virtual Text EntryText(int position) = 0;
  // The entry's file as the list learned it when the entry was added (a folder's listing), while
  // that is still current; the run then looks the input up only when it opens it.
  virtual std::optional<FileIdentity> EntryIdentity(int position) {
    (void)position;
    return std::nullopt;
  }

  virtual Text Text1Text() = 0;        // the output folder
  virtual bool Option1Selected() = 0;  // "Save results to this folder:"
  virtual bool Option2Selected() = 0;  // "Save results in folder of original file"
  virtual Text Text2Text() = 0;        // the root tag
  virtual Text Text3Text() = 0;        // the array tag
  virtual bool Check1Ticked() = 0;     // TAB indentation; asked at each indentation
  // The XML format; asked once, at the start of the run.
  virtual XmlFormat FormatChoice() { return XmlFormat::kClassic; }
  // A file of a standard format had characters XML forbids, written as U+FFFD.
  virtual void NoteReplacedCharacters(const Text& /*input_path*/, std::uint64_t /*count*/) {}

  // A folder below the Text1 folder for the entry's output with Option1, "" for none: the console
  // mirrors each input's place in the folder it was found in.
  virtual Text OutputSubfolder(int position) {
    (void)position;
    return {};
  }

  virtual void SetProgressValue(int percent) = 0;  // 0 to 100
  virtual void SetProgressCaption(const Text& caption) = 0;

  // After each entry, once its reports have been shown. The window has nothing to add to them.
  virtual void FileFinished(const FileOutcome& outcome) { (void)outcome; }

  // Around the effects of several entries shown at once (a parallel run's finished batch): the
  // view may hold what it writes until the batch ends. Neither call may throw.
  virtual void BeginBatch() {}
  virtual void EndBatch() {}
};

inline constexpr TextView kConversionLocation = u"in Tindrel2021/08/31.Form1.PushButton7_Click ";
inline constexpr TextView kNoFilesAddedMessage = u"No files added.";
inline constexpr TextView kFolderMissingMessage =
    u"Folder does not exist. Please select another folder.";
inline constexpr TextView kDoneMessage = u"Done.";
inline constexpr TextView kProcessingCaption = u"Processing: ";
inline constexpr TextView kProgressRestingCaption = u"Progress Bar";
inline constexpr double kPauseBeforeEachFile = 0.5;
// The elements format needs both tags to be XML names; the message names the box to change.
inline constexpr TextView kInvalidRootTagMessage =
    u"The text in \"XML root tag:\" is not a valid XML name. Please change it.";
inline constexpr TextView kInvalidArrayTagMessage =
    u"The text in \"JSON array tag:\" is not a valid XML name. Please change it.";

// Labels of the run's statements in its error reports, in the order they run. The emission's
// own statements (prolog, conversion, epilog) carry labels from 200 up under the same trap.
//   100 take the root tag (Text2)          102 take the array tag (Text3)
//   104 test: the list is empty            106 "No files added."
//   108 test: the output folder is missing 110 "Folder does not exist. ..."
//   112 count the entries to convert
// For each entry:
//   114 hourglass                          116 take the entry's path
//   118 progress value: share of files     120 progress caption "Processing: " + name
//   122 process pending events             124 pause before the file
//   126 output path                        128 refuse an output that is an input of the run,
//                                              or that an earlier input of the run wrote
//   130 read the input (a refused text ends the file here; nothing is written)
//                                          132 create the output file
//   134 prolog                             136 process pending events (per 65,536 characters)
//   138 progress value: share of the file  140 convert the file's text
//   142 epilog                             144 close (commit) the output file
// After the last entry:
//   146 default pointer                    148 progress value 0
//   150 caption "Progress Bar"             152 "Done."
enum ConversionLabel : int {
  kLabelTakeRootTag = 100,
  kLabelTakeArrayTag = 102,
  kLabelListEmptyTest = 104,
  kLabelNoFilesMessage = 106,
  kLabelFolderMissingTest = 108,
  kLabelFolderMissingMessage = 110,
  kLabelCountEntries = 112,
  kLabelHourglass = 114,
  kLabelTakeEntry = 116,
  kLabelFileProgressValue = 118,
  kLabelFileProgressCaption = 120,
  kLabelEventsBeforeFile = 122,
  kLabelPause = 124,
  kLabelOutputPath = 126,
  kLabelOwnInputCheck = 128,
  kLabelReadInput = 130,
  kLabelCreateOutput = 132,
  kLabelProlog = 134,
  kLabelEventsInFile = 136,
  kLabelTextProgressValue = 138,
  kLabelConvertText = 140,
  kLabelEpilog = 142,
  kLabelCloseOutput = 144,
  kLabelDefaultPointer = 146,
  kLabelProgressReset = 148,
  kLabelCaptionReset = 150,
  kLabelDoneMessage = 152,
};

// The input's file name with its last extension replaced by ".xml": in the Text1 folder (and
// `subfolder` below it) with Option1, beside the input with Option2, else in the current
// folder. Reads the options now.
Text OutputPathFor(ConversionView& view, const Text& input_path, PathStyle style = kNativePathStyle,
                   const Text& subfolder = {});

// An output is stopped when it passes both of these, unless a fixed limit is set.
inline constexpr std::uint64_t kRunawayOutputBytes = std::uint64_t{1} << 30;
inline constexpr std::uint64_t kRunawayOutputFactor = 100;

// Held by the main window for its lifetime; PushButton7_Click calls StartConverting.
class Converter {
 public:
  // `encoding` selects how inputs are decoded (encoding.h); the window uses kAuto.
  Converter(ConversionView& view, FileSystem& fs, Clock& clock,
            double pause_seconds = kPauseBeforeEachFile,
            EncodingChoice encoding = EncodingChoice::kAuto);
  // A converter for another thread's share of `run`: its settings and decided refusals, speaking
  // to `view` and reading `clock`.
  Converter(const Converter& run, ConversionView& view, Clock& clock);

  // Converts every entry of the list. Does nothing while a run is going (an event processed
  // during a run may click Start Converting again). ShutdownRequested passes through.
  void StartConverting();

  bool ConversionBusy() const { return busy_; }

  // Stops every output that passes `bytes`, in place of the runaway rule above.
  void SetMaxOutputSize(std::optional<std::uint64_t> bytes) { max_output_size_ = bytes; }

  // Converts entries 1 to `count` once the run's checks have passed. Without a runner they are
  // converted one after another on the calling thread.
  using EntryRunner = std::function<void(Converter& run, ErrorTrap& run_trap, int count,
                                         const Text& root_tag, const Text& array_tag)>;
  void SetEntryRunner(EntryRunner runner) { runner_ = std::move(runner); }

  // Decides in list order which entries' outputs are refused, so that entries converted out of
  // order are refused exactly as in order; `decided(position)` hears of each decision, after
  // which the entry may convert on any thread. Stops before an entry that reads what an earlier
  // one writes: from there on the run must keep its order. Returns the first position not
  // decided (count + 1 when all are).
  int DecideRefusals(int count, const std::function<void(int)>& decided = {});
  // One entry, from its hourglass to its FileFinished, reporting through `run_trap`'s reporter.
  void ConvertOne(ErrorTrap& run_trap, int position, const Text& root_tag, const Text& array_tag) {
    ConvertEntry(run_trap, position, root_tag, array_tag);
  }

 private:
  // Whose result an output path is: the folder's identity and the name in it.
  using OutputKey = std::tuple<std::uint64_t, std::uint64_t, Text>;
  struct Claim {
    std::optional<FileIdentity> input;
    Text input_path;
  };

  // What the run learns of an output folder once: its identity and the entries it held.
  struct OutputFolder {
    std::optional<FileIdentity> identity;
    // By ASCII case-folded name; nullopt when not listed. Names that fold alike keep no identity.
    std::optional<std::map<Text, ListedEntry>> entries;
  };

  // Looks up every listed input once, before any output is written.
  void BeginRunFacts(int count);
  // What the run's start found at the entry's path, or a lookup now for a path taken since.
  std::optional<FileStatus> StartStatusOf(int position, const Text& input_path);
  OutputFolder& OutputFolderOf(const Text& folder);
  // What is at `output_path` (named `name` in `place`), from the folder's listing where it tells
  // enough, else looked up.
  std::optional<FileStatus> OutputStatus(const OutputFolder& place, const Text& name,
                                         const Text& output_path);
  void ConvertEntry(ErrorTrap& trap, int position, const Text& root_tag, const Text& array_tag);
  // The entry's steps before its conversion; returns its path.
  Text TakeEntry(ErrorTrap& trap, int position);
  // Refuses, or converts, the taken entry. Threads: the refusal step claims the output and
  // reads and fills the run's facts (inputs_, claimed_, start_statuses_, folders_), so it runs
  // on one thread in list order; the classic conversion after it (ClassicEntry in the .cpp)
  // touches only the view and its reporter, the file system (the POSIX one locks its folder cache)
  // and its own job, so entries already claimed may convert side by side.
  FileEnd ConvertTaken(ErrorTrap& trap, int position, const FileOutcome& outcome,
                       const Text& root_tag, const Text& array_tag);
  // The reason an output must not be written, or nullopt; claims the output for the input and
  // sets `output_status` to what is at the output path now.
  std::optional<Text> RefusalFor(const Text& input_path,
                                 const std::optional<FileStatus>& input_status,
                                 const Text& output_path, std::optional<FileStatus>& output_status);
  // The decided refusal of the entry at `position` and the statuses it was decided on, else
  // RefusalFor now.
  std::optional<Text> RefusalOf(int position, const Text& input_path, const Text& output_path,
                                std::optional<FileStatus>& input_status,
                                std::optional<FileStatus>& output_status);
  // The standard formats: one strict pass from the input file to an output committed only
  // when the input was JSON. `output_status` is what the output path held a moment ago. Raises
  // the file's failure.
  void ConvertStandardEntry(const Text& input_path, const Text& output_path,
                            const std::optional<FileStatus>& output_status, const Text& root_tag,
                            const Text& array_tag);
  // The codes a standard-format input is tried in, in order, from the encoding choice.
  std::vector<InputCode> InputCodes() const;

  ConversionView& view_;
  FileSystem& fs_;
  Clock& clock_;
  double pause_seconds_;
  EncodingChoice encoding_;
  bool busy_ = false;
  std::optional<std::uint64_t> max_output_size_;
  // The identities of the run's listed inputs (sorted), and the outputs its inputs have claimed.
  std::vector<FileIdentity> inputs_;
  std::map<OutputKey, Claim> claimed_;
  // Per position, the path and what Status found there at the run's start.
  std::vector<std::pair<Text, std::optional<FileStatus>>> start_statuses_;
  std::map<Text, OutputFolder> folders_;
  XmlFormat format_ = XmlFormat::kClassic;  // taken at the start of each run
  // An entry's refusal decided ahead: its reason, or the failure deciding it raised, and what
  // its input and output paths held then.
  struct Decision {
    std::optional<Text> refusal;
    std::optional<RuntimeError> failure;
    std::optional<FileStatus> input_status;
    std::optional<FileStatus> output_status;
  };
  // Filled in list order on one thread while others read the entries decided so far.
  struct Decisions {
    std::vector<Decision> items;  // one per entry, so that a decided item never moves
    std::atomic<int> count{0};    // items [0, count) are decided
  };
  std::shared_ptr<Decisions> decided_;
  EntryRunner runner_;
};

// The first of the two tags (UTF-8) that the format cannot use as an element name, or nothing
// when both will do.
enum class TagRole { kRoot, kArray };
std::optional<TagRole> InvalidTag(XmlFormat format, std::string_view root_tag,
                                  std::string_view array_tag);

// The window's message for a tag the format cannot use, or nothing when both will do.
std::optional<TextView> InvalidTagMessage(XmlFormat format, const Text& root_tag,
                                          const Text& array_tag);

}  // namespace korvalen
