/*
 * Scrambles and restores the sample record by adding the codes of a repeating key, one key
 * character per record character. Walk runs the loop, and the two directions differ only in their
 * shift, which keeps every code within 1 to 255.
 */
#include "app/scramble.h"

#include <string>

#include "platform/native_name.h"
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
  // An empty key with empty text returns empty text without reaching the modulo below.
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

// U+0100 has no Windows-1252 code, so no record of the single-byte form begins with it.
constexpr char16_t kUtf8RecordMark = u'\u0100';

bool FitsWindows1252(TextView text) {
  for (const char16_t c : text) {
    if (Windows1252Code(c) < 0) return false;
  }
  return true;
}

}  // namespace

Text ScrambleSampleRecord(TextView record, EventPump& events) {
  if (FitsWindows1252(record)) return ScrambleText(record, kSampleRecordKey, events);
  // A path holds no NUL, so every byte has a code from 1 to 255.
  const Text bytes = DecodeWindows1252(NativeNameFromText(record));
  return kUtf8RecordMark + ScrambleText(bytes, kSampleRecordKey, events);
}

Text UnscrambleSampleRecord(TextView stored, EventPump& events) {
  if (stored.empty() || stored.front() != kUtf8RecordMark) {
    return UnscrambleText(stored, kSampleRecordKey, events);
  }
  const Text bytes = UnscrambleText(stored.substr(1), kSampleRecordKey, events);
  std::string utf8;
  utf8.reserve(bytes.size());
  // Each unscrambled character stands for one byte, and its code is that byte; TextFromNativeName
  // then decodes the bytes as the UTF-8 name.
  for (const char16_t c : bytes) utf8 += static_cast<char>(CodeOf(c));
  return TextFromNativeName(utf8);
}

Text ScrambleText(TextView text, TextView key, EventPump& events) {
  // Sums above 255 wrap by 255: code 200 with key code 100 gives 45, and UnscrambleText turns 45
  // back into 200.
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
