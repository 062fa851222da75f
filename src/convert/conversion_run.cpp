#include "convert/conversion_run.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "convert/output_stream.h"
#include "convert/paths.h"
#include "convert/pause.h"
#include "convert/text_input.h"
#include "convert/xml_emit.h"
#include "platform/error_trap.h"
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

}  // namespace

Text OutputPathFor(ConversionView& view, const Text& input_path, PathStyle style) {
  const Text name = StripExtension(FileNameOf(input_path, style)) + u".xml";
  const Text separator(1, Separator(style));
  if (view.Option1Selected())
    return CollapseBackslashes(view.Text1Text() + separator + name, style);
  if (view.Option2Selected()) {
    const Text folder = FolderOf(input_path, style);
    // A bare name has no folder part; its output goes beside it, not to the root.
    if (folder.empty()) return name;
    return CollapseBackslashes(folder + separator + name, style);
  }
  return name;
}

Converter::Converter(ConversionView& view, FileSystem& fs, Clock& clock, double pause_seconds)
    : view_(view), fs_(fs), clock_(clock), pause_seconds_(pause_seconds) {}

void Converter::StartConverting() {
  if (busy_) return;
  BusyScope busy(busy_);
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
  for (int position = 1; position <= count; ++position) {
    ConvertEntry(trap, position, root_tag, array_tag);
  }

  trap.Step(kLabelDefaultPointer, [&] { view_.SetPointer(WindowPointer::kDefault); });
  trap.Step(kLabelProgressReset, [&] { view_.SetProgressValue(0); });
  trap.Step(kLabelCaptionReset, [&] { view_.SetProgressCaption(Text(kProgressRestingCaption)); });
  trap.Step(kLabelDoneMessage, [&] { view_.ShowMessage(Text(kDoneMessage)); });
}

void Converter::ConvertEntry(ErrorTrap& trap, int position, const Text& root_tag,
                             const Text& array_tag) {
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

  Text output_path;
  trap.Step(kLabelOutputPath, [&] { output_path = OutputPathFor(view_, input_path); });
  // Converting data.xml beside itself would destroy the source before it is read.
  bool own_input = false;
  trap.Step(kLabelOwnInputCheck, [&] {
    const std::optional<FileIdentity> input = fs_.Identity(input_path);
    if (input && input == fs_.Identity(output_path)) {
      own_input = true;
      Raise(kPermissionDenied, u"The output file would overwrite its own input: " + output_path);
    }
  });
  if (own_input) return;
  if (format_ != XmlFormat::kClassic) {
    trap.Step(kLabelConvertText,
              [&] { ConvertStandardEntry(input_path, output_path, root_tag, array_tag); });
    return;
  }

  // The chunks were cut for reading only: the text is converted as one, so a value that
  // crosses a cut stays whole.
  InputText input;
  trap.Step(kLabelReadInput, [&] { input = ReadFileToTextFSO(fs_, view_, input_path); });

  OutputTextStream out;
  trap.Step(kLabelCreateOutput, [&] { out.Create(fs_, output_path); });
  trap.Step(kLabelProlog, [&] { WriteXmlProlog(out, root_tag, trap); });

  // Every file starts from a fresh state, so it converts exactly as it would alone.
  XmlEmitState state;
  XmlOptions options{root_tag, array_tag, [this] { return view_.Check1Ticked(); }};
  const std::size_t chunk_count = std::max<std::size_t>(input.chunk_count(), 1);
  const auto show_share = [&](std::size_t chunks_begun) {
    trap.Step(kLabelEventsInFile, [&] { view_.ProcessPendingEvents(); });
    trap.Step(kLabelTextProgressValue, [&] {
      view_.SetProgressValue(Percent(static_cast<double>(chunks_begun) / chunk_count));
    });
  };
  show_share(1);
  std::size_t next_cut = kChunkCharacters;
  const auto after_value = [&](std::int32_t reader_position) -> std::int32_t {
    constexpr std::int32_t kNever = std::numeric_limits<std::int32_t>::max();
    const std::size_t consumed = reader_position > 0 ? std::size_t(reader_position) - 1 : 0;
    if (next_cut >= chunk_count * kChunkCharacters) return kNever;
    if (consumed >= next_cut) {
      const std::size_t cuts_passed = std::min(consumed / kChunkCharacters, chunk_count - 1);
      next_cut = (cuts_passed + 1) * kChunkCharacters;
      show_share(cuts_passed + 1);
    }
    // The position at which the reader will have consumed up to the next cut.
    return static_cast<std::int32_t>(std::min<std::size_t>(next_cut + 1, kNever));
  };
  trap.Step(kLabelConvertText,
            [&] { ConvertTextChunk(out, state, options, input.view(), trap, after_value); });

  trap.Step(kLabelEpilog, [&] { WriteXmlEpilog(out, root_tag, trap); });
  trap.Step(kLabelCloseOutput, [&] { out.Close(); });
}

}  // namespace korvalen
