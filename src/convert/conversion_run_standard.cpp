// The conversion run's path for the standard formats.
#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

#include "convert/conversion_run.h"
#include "convert/input_watch.h"
#include "convert/paths.h"
#include "convert/xml_names.h"
#include "platform/ansi_code_page.h"
#include "platform/encoding.h"
#include "platform/runtime_error.h"

namespace korvalen {

std::optional<TagRole> InvalidTag(XmlFormat format, std::string_view root_tag,
                                  std::string_view array_tag) {
  // Only the elements format names elements after them: classic writes them as given.
  if (format != XmlFormat::kElements) return std::nullopt;
  if (!IsNcName(root_tag)) return TagRole::kRoot;
  if (!IsNcName(array_tag)) return TagRole::kArray;
  return std::nullopt;
}

std::optional<TextView> InvalidTagMessage(XmlFormat format, const Text& root_tag,
                                          const Text& array_tag) {
  const std::optional<TagRole> invalid =
      InvalidTag(format, Utf8FromText(root_tag), Utf8FromText(array_tag));
  if (!invalid) return std::nullopt;
  return *invalid == TagRole::kRoot ? kInvalidRootTagMessage : kInvalidArrayTagMessage;
}

std::vector<InputCode> Converter::InputCodes() const {
  if (encoding_ == EncodingChoice::kUtf8) return {InputCode::kUtf8};
  if (encoding_ == EncodingChoice::kWindows1252) return {InputCode::kWindows1252};
  // A UTF-16 mark decides at once. Without one a file is UTF-8 when all of it decodes as
  // UTF-8, else Windows-1252: a string that is not UTF-8 sends the file through once more.
  return {InputCode::kUtf16MarkElseUtf8,
          AnsiIsWindows1252() ? InputCode::kWindows1252 : InputCode::kAnsi};
}

void Converter::ConvertStandardEntry(const Text& input_path, const Text& output_path,
                                     const std::optional<FileStatus>& output_status,
                                     const Text& root_tag, const Text& array_tag) {
  StandardXmlOptions options;
  options.format = format_;
  options.root_tag = Utf8FromText(root_tag);
  options.array_tag = Utf8FromText(array_tag);
  options.tabs = view_.Check1Ticked();

  StandardXmlResult result;
  for (const InputCode code : InputCodes()) {
    InputWatch watch;
    WatchingFileSystem watched(fs_, watch);
    const std::unique_ptr<InputFile> input = watched.OpenInput(input_path);
    // The target was looked up (or listed) a moment ago; an attempt that failed left it as it was.
    const std::unique_ptr<OutputFile> output =
        fs_.CreateOutputAfterStatus(output_path, output_status);
    options.input_size = input->SizeHint();
    const double size = static_cast<double>(options.input_size);
    int shown = -1;
    const auto progress = [&](std::uint64_t bytes_read) {
      view_.ProcessPendingEvents();
      if (size <= 0) return;
      const int percent =
          static_cast<int>(std::nearbyint(std::min(1.0, bytes_read / size) * 100.0));
      if (percent != shown) view_.SetProgressValue(shown = percent);
    };
    result = ConvertToStandardXml(*input, *output, options, code, progress);
    // Part old, part new text (an editor saving into it, a download still arriving) must not
    // replace a result.
    if (watch.changed) {
      Raise(kDeviceIoError,
            u"The input changed while it was read, so it was not converted: " + input_path);
    }
    const bool other_code = result.error &&
                            result.error->kind == json::StrictErrorKind::kIllFormedUtf8 &&
                            !result.byte_order_mark;
    if (!result.error) output->Commit();
    if (!other_code) break;
  }
  if (result.error) {
    Raise(kInvalidArgument,
          FileNameOf(input_path) + u": " + TextFromUtf8Lossy(result.error->Describe()));
  }
  if (result.replaced > 0) view_.NoteReplacedCharacters(input_path, result.replaced);
}

}  // namespace korvalen
