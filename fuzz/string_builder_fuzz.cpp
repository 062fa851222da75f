// cStringBuilder driven by an operation sequence, checked after every operation against a
// plain std::u16string and the chunk arithmetic: capacity grows by the fewest whole chunks
// that fit, never shrinks but by Clear, an empty TheString or HeapMinimize, and a refused
// operation (JsonError 5, 6 or 9) changes nothing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.h"
#include "json/json_error.h"
#include "json/string_builder.h"

namespace {

using korvalen::json::CompareMode;
using korvalen::json::cStringBuilder;
using korvalen::json::JsonError;

// A small alphabet with both cases in ASCII and Latin-1, a letter without a case (0xD7, the
// multiplication sign) and line breaks, so that searches find things.
constexpr char16_t kAlphabet[] = {u'a', u'b', u'A', u'B', 0xE9, 0xC9, 0xD7, u'\r', u'\n', u'x'};

char16_t Fold(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  return c;
}

struct Model {
  std::u16string text;
  std::int64_t capacity = 0;
  std::int32_t chunk = cStringBuilder::kDefaultChunkSize;

  void GrowTo(std::int64_t needed) {
    if (needed <= capacity) return;
    capacity += (needed - capacity + chunk - 1) / chunk * chunk;
  }

  std::int32_t Find(const std::u16string& needle, std::int32_t start, bool ignore_case) const {
    for (std::size_t at = static_cast<std::size_t>(std::max(start, 1) - 1);
         at + needle.size() <= text.size() && at < text.size(); ++at) {
      bool match = true;
      for (std::size_t i = 0; i < needle.size() && match; ++i) {
        const char16_t a = text[at + i];
        const char16_t b = needle[i];
        match = ignore_case ? Fold(a) == Fold(b) : a == b;
      }
      if (match) return static_cast<std::int32_t>(at + 1);
    }
    return 0;
  }
};

std::u16string Piece(korvalen::fuzz::ByteReader& input) {
  std::u16string piece;
  const std::uint8_t shape = input.Byte();
  if (shape >= 0xF0) {
    // A long run, to cross several chunks at once.
    piece.assign(static_cast<std::size_t>(input.Word() % 20000), kAlphabet[shape % 10]);
    return piece;
  }
  for (std::uint8_t n = shape % 12; n > 0; --n) piece += kAlphabet[input.Byte() % 10];
  return piece;
}

std::int32_t Index(korvalen::fuzz::ByteReader& input, std::int32_t length) {
  const std::uint8_t byte = input.Byte();
  if (byte == 0xFF) return -1 - input.Byte();             // refused: negative
  return static_cast<std::int32_t>(byte % (length + 3));  // up to two past the end
}

std::int32_t ChunkSize(korvalen::fuzz::ByteReader& input) {
  switch (input.Byte() % 8) {
    case 0:
      return 0;
    case 1:
      return -static_cast<std::int32_t>(input.Word());
    case 2:
      return cStringBuilder::kSizeLimit;
    case 3:
      return INT32_MAX;
    default:
      return 1 + input.Word() % 9000;  // large chunks would only make the buffers huge
  }
}

// Runs one operation on the builder; the error number it raised, if any.
template <class Operation>
std::optional<int> Attempt(Operation&& operation) {
  try {
    operation();
  } catch (const JsonError& error) {
    return error.number;
  }
  return std::nullopt;
}

void CheckSame(const cStringBuilder& builder, const Model& model) {
  FUZZ_CHECK(builder.Length() == static_cast<std::int32_t>(model.text.size()));
  FUZZ_CHECK(builder.Capacity() == model.capacity);
  FUZZ_CHECK(builder.ChunkSize() == model.chunk);
  FUZZ_CHECK(builder.toString() == model.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvalen::fuzz::ByteReader input(data, size);
  cStringBuilder builder;
  Model model;
  CheckSame(builder, model);
  for (int steps = 0; !input.empty() && steps < 400; ++steps) {
    const auto length = static_cast<std::int32_t>(model.text.size());
    std::optional<int> raised;
    std::optional<int> expected;
    switch (input.Byte() % 10) {
      case 0: {
        const std::u16string piece = Piece(input);
        raised = Attempt([&] { builder.Append(piece); });
        model.GrowTo(length + static_cast<std::int64_t>(piece.size()));
        model.text += piece;
        break;
      }
      case 1: {
        const std::u16string piece = Piece(input);
        raised = Attempt([&] { builder.AppendNL(piece); });
        // Two appends, two chances to grow.
        model.GrowTo(length + static_cast<std::int64_t>(piece.size()));
        model.GrowTo(length + static_cast<std::int64_t>(piece.size()) + 2);
        model.text += piece + u"\r\n";
        break;
      }
      case 2: {
        const std::int32_t at = Index(input, length);
        const std::u16string piece = Piece(input);
        raised = Attempt([&] { builder.Insert(at, piece); });
        if (at < 0) {
          expected = korvalen::json::kJsonInvalidArgument;
        } else if (at > length) {
          expected = korvalen::json::kJsonSubscriptOutOfRange;
        } else {
          model.GrowTo(length + static_cast<std::int64_t>(piece.size()));
          model.text.insert(static_cast<std::size_t>(at), piece);
        }
        break;
      }
      case 3: {
        const std::int32_t at = Index(input, length);
        const std::int32_t count = Index(input, length);
        raised = Attempt([&] { builder.Remove(at, count); });
        if (at < 0 || count < 0) {
          expected = korvalen::json::kJsonInvalidArgument;
        } else if (at > length || at + count > length) {
          expected = korvalen::json::kJsonSubscriptOutOfRange;
        } else {
          model.text.erase(static_cast<std::size_t>(at), static_cast<std::size_t>(count));
        }
        break;
      }
      case 4: {
        const std::u16string piece = Piece(input);
        raised = Attempt([&] { builder.TheString(piece); });
        if (piece.empty()) {
          model.capacity = 0;
        } else {
          model.GrowTo(static_cast<std::int64_t>(piece.size()));
        }
        model.text = piece;
        break;
      }
      case 5:
        raised = Attempt([&] { builder.Clear(); });
        model.text.clear();
        model.capacity = 0;
        break;
      case 6:
        raised = Attempt([&] { builder.HeapMinimize(); });
        while (model.capacity - length > model.chunk) model.capacity -= model.chunk;
        break;
      case 7: {
        const std::int32_t chunk = ChunkSize(input);
        raised = Attempt([&] { builder.SetChunkSize(chunk); });
        if (chunk >= cStringBuilder::kSizeLimit) {
          expected = korvalen::json::kJsonOverflow;
        } else if (chunk <= 0) {
          expected = korvalen::json::kJsonInvalidArgument;
        } else {
          model.chunk = chunk;
        }
        break;
      }
      case 8: {
        // Both searches compare at every position; a long needle in a long run of its own
        // letter would spend the time limit on the model alone.
        const std::u16string needle = Piece(input).substr(0, 64);
        const std::int32_t start = Index(input, length);
        const bool ignore_case = (input.Byte() & 1) != 0;
        const std::int32_t found =
            builder.Find(needle, start, ignore_case ? CompareMode::kText : CompareMode::kBinary);
        FUZZ_CHECK(found == model.Find(needle, start, ignore_case));
        break;
      }
      default:
        FUZZ_CHECK(builder.toString() == model.text);
        break;
    }
    FUZZ_CHECK(raised == expected);
    CheckSame(builder, model);
  }
  return 0;
}
