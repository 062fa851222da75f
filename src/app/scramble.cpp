#include "app/scramble.h"

#include <string>

#include "platform/runtime_error.h"
#include "platform/windows1252.h"

namespace korvalen {
namespace {

int CodeOf(char16_t c) {
  const int code = Windows1252Code(c);
  return code < 0 ? '?' : code;
}

char16_t CharacterOf(int code) {
  const char byte = static_cast<char>(code);
  return DecodeWindows1252(std::string_view(&byte, 1)).front();
}

template <class Shift>
Text Walk(TextView text, TextView key, EventPump& events, Shift shift) {
  if (key.empty() && !text.empty()) Raise(kInvalidArgument);
  Text result;
  result.reserve(text.size());
  std::size_t j = 0;
  for (const char16_t c : text) {
    events.ProcessPendingEvents();
    const int k = CodeOf(key[j]);
    j = (j + 1) % key.size();
    result += CharacterOf(shift(CodeOf(c), k));
  }
  return result;
}

}  // namespace

Text ScrambleText(TextView text, TextView key, EventPump& events) {
  return Walk(text, key, events, [](int c, int k) {
    const int v = c + k;
    return v > 255 ? v - 255 : v;
  });
}

Text UnscrambleText(TextView text, TextView key, EventPump& events) {
  return Walk(text, key, events, [](int c, int k) {
    const int v = c - k;
    return v < 1 ? v + 255 : v;
  });
}

}  // namespace korvalen
