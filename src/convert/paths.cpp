/*
 * Text helpers split paths into folder, name and extension, and collapse doubled separators.
 * Folder and file existence are judged by whether a file-system query succeeds. The desktop folder
 * comes from the shell when one is given, else from the XDG user-dirs file or $HOME/Desktop. The
 * default output folder falls back from a missing desktop to the home folder.
 */
#include "convert/paths.h"

#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/desktop_folder.h"
#include "platform/environment.h"
#include "platform/native_name.h"
#include "platform/runtime_error.h"

namespace korvalen {
namespace {

// Positions are kept in a 16-bit signed count, as the callers' error reports expect.
constexpr std::size_t kLargestPosition = 32767;

void CheckPosition(std::size_t index) {
  // The 1-based position is index + 1, so index 32767 raises an overflow.
  if (index + 1 > kLargestPosition) Raise(kOverflow);
}

// Appends `text` with every non-overlapping pair of `separator` reduced to one.
void AppendCollapsed(TextView text, char16_t separator, Text& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    // Skipping the second of a pair means four separators in a row become two, and three become
    // two.
    if (text[i] == separator && i + 1 < text.size() && text[i + 1] == separator) ++i;
  }
}

}  // namespace

Text FileNameOf(TextView path, PathStyle style) {
  const std::size_t last = path.rfind(Separator(style));
  // With no separator the whole path is the name; a trailing separator gives an empty name.
  return Text(last == TextView::npos ? path : path.substr(last + 1));
}

Text FolderOf(TextView path, PathStyle style) {
  const std::size_t last = path.rfind(Separator(style));
  if (last == TextView::npos) return Text();
  CheckPosition(last);
  // The folder keeps its trailing separator.
  return Text(path.substr(0, last + 1));
}

Text StripExtension(TextView name) {
  const std::size_t dot = name.rfind(u'.');
  if (dot == TextView::npos) return Text(name);
  CheckPosition(dot);
  // A leading dot as in ".profile" keeps the name whole; "a.b.c" gives "a.b".
  return Text(dot > 0 ? name.substr(0, dot) : name);
}

Text CollapseBackslashes(TextView path, PathStyle style) {
  const char16_t separator = Separator(style);
  // Most paths hold no doubled separator: they come back as they are.
  const char16_t pair[] = {separator, separator};
  if (path.find(TextView(pair, 2)) == TextView::npos) return Text(path);
  // lead counts the leading separators; a path of separators only gives its full size.
  const std::size_t lead = std::min(path.find_first_not_of(separator), path.size());
  Text out;
  out.reserve(path.size() + 1);
  if (lead > 0) {
    // Windows keeps two leading separators for a network path, so three become two; any other
    // leading run becomes one.
    const bool network = style == PathStyle::kWindows && lead >= 2;
    out.append(network ? 2 : 1, separator);
  }
  AppendCollapsed(path.substr(lead), separator, out);
  return out;
}

Text TabIndent(int n) {
  if (n < 0) Raise(kInvalidArgument);
  return Text(static_cast<std::size_t>(n), u'\t');
}

bool FolderExists(FileSystem& fs, const Text& path) {
  try {
    // Any failure of the query counts as no folder.
    return (fs.Attributes(path) & kAttrDirectory) != 0;
  } catch (...) {
    return false;
  }
}

bool FileExists(FileSystem& fs, const Text& path) {
  try {
    // Only whether the call throws matters; its result is ignored.
    fs.ModificationTime(path);
    return true;
  } catch (...) {
    return false;
  }
}

namespace {

std::optional<std::string> NonEmpty(const DesktopLookup& lookup, const std::string& name) {
  std::optional<std::string> value = lookup.environment(name);
  // A variable that is set but empty counts as unset.
  if (value && value->empty()) return std::nullopt;
  return value;
}

// The shell-quoted value of `key` in a user-dirs.dirs text, with $HOME expanded; nullopt when
// the key is missing or its value is neither absolute nor under $HOME.
std::optional<std::string> UserDir(std::string_view file, std::string_view key,
                                   const std::optional<std::string>& home) {
  std::optional<std::string> found;
  while (!file.empty()) {
    const std::size_t end = std::min(file.find('\n'), file.size());
    std::string_view line = file.substr(0, end);
    // The last line may lack a newline; the min keeps the removal inside the text.
    file.remove_prefix(std::min(end + 1, file.size()));
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // A line must hold the key followed directly by `="`, after any leading blanks.
    if (!line.starts_with(key) || line.substr(key.size()).substr(0, 2) != "=\"") continue;
    line.remove_prefix(key.size() + 2);
    std::string value;
    bool closed = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      // A backslash takes the next character literally; one at the line's end is kept.
      if (line[i] == '\\' && i + 1 < line.size()) {
        value.push_back(line[++i]);
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        value.push_back(line[i]);
      }
    }
    // A value whose quote never closes is ignored.
    if (!closed) continue;
    // "$HOME" must stand alone or be followed by "/"; "$HOMEX" goes on to the absolute check and
    // is skipped.
    if (value.starts_with("$HOME") && (value.size() == 5 || value[5] == '/')) {
      if (!home) continue;
      value = *home + value.substr(5);
    } else if (!value.starts_with("/")) {
      continue;
    }
    found = std::move(value);  // the last assignment wins, as when the shell reads the file
  }
  return found;
}

}  // namespace

DesktopLookup SystemDesktopLookup() {
  return DesktopLookup{EnvironmentVariable,
                       [](const std::string& path) -> std::optional<std::string> {
                         std::ifstream in(path, std::ios::binary);
                         if (!in) return std::nullopt;
                         return std::string(std::istreambuf_iterator<char>(in),
                                            std::istreambuf_iterator<char>());
                       },
                       kShellNamesDesktopFolder ? ShellDesktopFolder : nullptr};
}

Text GetDesktopFolder(const DesktopLookup& lookup, PathStyle style) {
  if (lookup.shell) {
    std::optional<Text> folder = lookup.shell();
    // A shell answer that is missing or empty raises instead of falling back to the XDG lookup.
    if (!folder || folder->empty()) {
      Raise(kInvalidArgument,
            StandardDescription(kInvalidArgument) + u": the shell cannot name the desktop folder");
    }
    if (folder->back() != Separator(style)) folder->push_back(Separator(style));
    return *folder;
  }
  const std::optional<std::string> home = NonEmpty(lookup, "HOME");
  std::optional<std::string> config = NonEmpty(lookup, "XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, falling back to $HOME/.config.
  if (config && !config->starts_with("/")) config.reset();
  if (!config && home) config = *home + "/.config";

  std::optional<std::string> desktop;
  if (config) {
    if (const auto file = lookup.read_file(*config + "/user-dirs.dirs")) {
      desktop = UserDir(*file, "XDG_DESKTOP_DIR", home);
    }
  }
  if (!desktop && home) desktop = *home + "/Desktop";
  if (!desktop) {
    Raise(kInvalidArgument,
          StandardDescription(kInvalidArgument) + u": the desktop folder cannot be named");
  }
  while (desktop->size() > 1 && desktop->back() == '/') desktop->pop_back();
  // Trailing slashes were trimmed above; the root "/" keeps its single slash and gets no added
  // separator.
  Text folder = TextFromNativeName(*desktop);
  if (folder != u"/") folder.push_back(Separator(style));
  return folder;
}

Text GetDefaultOutputFolder(const DesktopLookup& lookup, FileSystem& fs, PathStyle style) {
  Text desktop = GetDesktopFolder(lookup, style);
  if (FolderExists(fs, desktop)) return desktop;
  std::optional<std::string> home = NonEmpty(lookup, "HOME");
  // Without $HOME, or when the home folder is absent too, the desktop path is returned even though
  // it does not exist.
  if (!home) return desktop;
  while (home->size() > 1 && home->back() == '/') home->pop_back();
  Text folder = TextFromNativeName(*home);
  if (!FolderExists(fs, folder)) return desktop;
  if (folder != u"/") folder.push_back(Separator(style));
  return folder;
}

}  // namespace korvalen
