// Path texts: names, folders, extensions, doubled separators, and the file and folder tests.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "platform/path_style.h"
#include "platform/text.h"

namespace korvalen {

// The text after the last separator; the whole path when there is none.
Text FileNameOf(TextView path, PathStyle style = kNativePathStyle);
// The text up to and including the last separator; empty when there is none. The position is
// a 16-bit count: a last separator beyond position 32,767 raises RuntimeError 6 (overflow).
Text FolderOf(TextView path, PathStyle style = kNativePathStyle);
// The name without its last extension; a name whose only "." is the first character stays as
// it is. A last "." beyond position 32,767 raises RuntimeError 6.
Text StripExtension(TextView name);
// Reduces doubled separators, left to right over non-overlapping pairs (three become two).
// A leading run stays meaningful: Windows keeps a network path's two and a root-relative
// path's single separator; Posix makes any leading run one "/".
Text CollapseBackslashes(TextView path, PathStyle style = kNativePathStyle);
// n TAB characters; RuntimeError 5 for a negative n.
Text TabIndent(int n);

// True when the path's attributes can be read and name a folder; never throws.
bool FolderExists(FileSystem& fs, const Text& path);
// True when the path's modification time can be read; never throws.
bool FileExists(FileSystem& fs, const Text& path);

// Where the desktop folder is looked up: environment variables and whole files (bytes), each
// nullopt when missing.
struct DesktopLookup {
  std::function<std::optional<std::string>(const std::string& name)> environment;
  std::function<std::optional<std::string>(const std::string& path)> read_file;
  // Where the system's shell names the folder itself (Windows), its answer alone counts;
  // nullopt from it means the shell cannot name the folder.
  std::function<std::optional<Text>()> shell = {};
};

// The real environment and files.
DesktopLookup SystemDesktopLookup();

// The user's desktop folder followed by the separator: the shell's answer where there is a
// shell; else XDG_DESKTOP_DIR from the user-dirs.dirs file of $XDG_CONFIG_HOME (default
// $HOME/.config), else $HOME/Desktop. RuntimeError 5 when it cannot be named.
Text GetDesktopFolder(const DesktopLookup& lookup, PathStyle style = kNativePathStyle);

// Where results go by default: the desktop folder when it exists, else the home folder (many
// minimal desktops and servers have no desktop folder), else the desktop's name all the same.
// RuntimeError 5 as GetDesktopFolder.
Text GetDefaultOutputFolder(const DesktopLookup& lookup, FileSystem& fs,
                            PathStyle style = kNativePathStyle);

}  // namespace korvalen
