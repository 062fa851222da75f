/*
 * Converts file names between native bytes and Text so that bytes which do not decode survive the
 * round trip. It also recovers exact names from paths that a toolkit handed back with U+FFFD. On
 * POSIX a stray byte becomes a lone surrogate in U+DC80..U+DCFF and turns back into that byte; on
 * Windows the narrow forms are plain UTF-8. RecoverNativePath relies on DisplayName to match each
 * damaged path component against its folder's listing.
 */
#include "platform/native_name.h"

#include <optional>
#include <vector>

#include "platform/file_system.h"
#include "platform/path_style.h"
#include "platform/runtime_error.h"
#include "platform/utf8_sequence.h"

namespace korvalen {
namespace {

#ifndef _WIN32
// Example: a stray byte 0xE9 becomes 0xDC00 + 0xE9 = U+DCE9, which IsByteEscape recognises.
constexpr char16_t kEscapeBase = 0xDC00;  // + the byte, from 0x80 up

bool IsByteEscape(char32_t c) { return c >= 0xDC80 && c <= 0xDCFF; }
#endif

// Any RuntimeError from the attribute lookup counts as absence, a permission failure included.
bool Exists(FileSystem& fs, const Text& path) {
  try {
    fs.Attributes(path);
    return true;
  } catch (const RuntimeError&) {
    return false;
  }
}

// The single entry of `folder` that shows as `shown`, if there is exactly one.
std::optional<Text> UniqueEntryShownAs(FileSystem& fs, const Text& folder, const Text& shown) {
  std::vector<DirectoryEntry> entries;
  try {
    // An empty prefix means no folder has been recovered yet, so the current folder is listed.
    entries = fs.List(folder.empty() ? Text(u".") : folder);
  } catch (const RuntimeError&) {
    return std::nullopt;
  }
  std::optional<Text> found;
  for (DirectoryEntry& entry : entries) {
    if (DisplayName(entry.name) != shown) continue;
    // A second entry with the same displayed form makes the match ambiguous, so no name is chosen.
    if (found) return std::nullopt;
    found = std::move(entry.name);
  }
  return found;
}

}  // namespace

#ifdef _WIN32
// Windows names are UTF-16 already and reach the core without this mapping; the narrow forms
// that pass through here (the console program's arguments) are plain UTF-8.
Text TextFromNativeName(std::string_view bytes) { return TextFromUtf8Lossy(bytes); }

std::string NativeNameFromText(TextView text) { return Utf8FromText(text); }

bool HasNativeForm(TextView) { return true; }
#else
Text TextFromNativeName(std::string_view bytes) {
  Text out;
  out.reserve(bytes.size());
  char16_t units[2];
  for (std::size_t i = 0; i < bytes.size();) {
    // DecodeOne must advance i past a valid sequence; on failure only the single byte at i is
    // escaped, and decoding resumes at the next byte.
    if (const auto cp = utf8::DecodeOne(bytes, i)) {
      out.append(units, utf8::PutUtf16(*cp, units));
    } else {
      out.push_back(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i++])));
    }
  }
  return out;
}

std::string NativeNameFromText(TextView text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t cp = utf8::CodePointAt(text, i);
    // Escapes are themselves lone surrogates, so they must be tested before the general surrogate
    // case.
    if (IsByteEscape(cp)) {
      out.push_back(static_cast<char>(cp - kEscapeBase));
    } else {
      utf8::PutUtf8(utf8::IsSurrogate(cp) ? utf8::kReplacement : cp, out);
    }
  }
  return out;
}

bool HasNativeForm(TextView text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t cp = utf8::CodePointAt(text, i);
    if (utf8::IsSurrogate(cp) && !IsByteEscape(cp)) return false;
  }
  return true;
}
#endif

Text DisplayName(TextView text) {
  Text out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (utf8::IsSurrogate(utf8::CodePointAt(out, i))) out[i] = char16_t(utf8::kReplacement);
  }
  return out;
}

Text RecoverNativePath(FileSystem& fs, const Text& path) {
  // A path without U+FFFD, or one that exists as given, comes back untouched and no folder is
  // listed.
  if (path.find(char16_t(utf8::kReplacement)) == Text::npos || Exists(fs, path)) return path;
  Text recovered;
  std::size_t start = 0;
  // Example: "/a" yields the components "" and "a", so recovered is "/" when "a" is looked up.
  while (start <= path.size()) {
    std::size_t end = path.find(kNativeSeparator, start);
    if (end == Text::npos) end = path.size();
    const Text component = path.substr(start, end - start);
    if (component.find(char16_t(utf8::kReplacement)) == Text::npos) {
      recovered += component;
    } else {
      // The folder searched is the part recovered so far, so each exact name found guides the
      // lookups after it.
      const std::optional<Text> exact = UniqueEntryShownAs(fs, recovered, component);
      // No entry, several entries or an unreadable folder gives up and returns the original path.
      if (!exact) return path;
      recovered += *exact;
    }
    if (end == path.size()) break;
    recovered.push_back(kNativeSeparator);
    start = end + 1;
  }
  return recovered;
}

}  // namespace korvalen
