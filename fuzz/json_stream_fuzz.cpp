// The reader's streaming loop and the writer on arbitrary text, read both as Windows-1252 bytes
// and as raw 16-bit code units. Beyond not crashing: every returned value moved the position
// forward (so the loop ends), only containers come back, and a second pass gives the same texts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "json/reader.h"
#include "json/writer.h"
#include "platform/windows1252.h"

namespace {

// Everything the loop hands over, as the conversion would see it, plus each read's account.
std::u16string StreamAll(std::u16string_view text) {
  std::u16string transcript;
  std::int64_t position = 1;
  for (;;) {
    const std::int64_t start = position;
    const auto value = korvalen::json::ReadJson(text, position);
    transcript += korvalen::json::GetReadErrors();
    transcript += u'\x1';
    if (!value) break;
    FUZZ_CHECK(position > start);
    // A "\u" escape at the very end still advances by its four digits.
    FUZZ_CHECK(position <= static_cast<std::int64_t>(text.size()) + 5);
    FUZZ_CHECK(value->IsDictionary() || value->IsCollection());
    const std::u16string compact = korvalen::json::FormatJsonValue(*value);
    FUZZ_CHECK(!compact.empty());
    FUZZ_CHECK(compact.front() == (value->IsDictionary() ? u'{' : u'['));
    transcript += compact;
    transcript += u'\x2';
  }
  return transcript;
}

void CheckText(std::u16string_view text) {
  const std::u16string first = StreamAll(text);
  FUZZ_CHECK(StreamAll(text) == first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckText(korvalen::DecodeWindows1252(bytes));
  CheckText(korvalen::fuzz::CodeUnitsOf(bytes));
  return 0;
}
