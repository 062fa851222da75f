// Collecting a folder tree level by level and turning the files of its folders into entries.
#pragma once

#include <map>
#include <vector>

#include "filelist/file_list.h"
#include "platform/file_system.h"
#include "platform/window_services.h"

namespace korvalen {

// Folder paths, each ending with "/"; compared as exact text.
using FolderList = std::vector<Text>;

// What a collection listed, by folder path (ending with "/"), sorted as GetFilesInFolder sorts,
// so that adding the files of those folders lists none of them twice.
using FolderListings = std::map<Text, std::vector<ListedEntry>>;

// Folder paths from this length on are not examined; subfolder names are taken only below it.
inline constexpr std::size_t kFolderPathLimit = 260;

// Hidden + system + directory, and the same on an alias: a scan neither keeps nor descends
// into such a folder below its start.
inline constexpr int kHiddenSystemFolder = kAttrHidden | kAttrSystem | kAttrDirectory;
inline constexpr int kHiddenSystemAlias = kHiddenSystemFolder | kAttrAlias;

// True for "/" (however many separators spell it): the file-system root is always descended.
bool IsRootFolder(TextView folder);

// A folder the scan did not look into, and why; the user is told once the scan is over.
enum class SkipReason {
  kPathTooLong,  // the folder's path reaches the limit: what lies below it was not scanned
  kBadName,      // the name holds a character the scan does not accept: not scanned at all
};
struct SkippedFolder {
  Text path;  // without a closing "/"
  SkipReason reason;
  friend bool operator==(const SkippedFolder&, const SkippedFolder&) = default;
};
using SkippedFolders = std::vector<SkippedFolder>;

// One message box for the window: how many folders were skipped, why, and the first few.
Text SkippedFoldersMessage(const SkippedFolders& skipped);
// One line for the console: the path and why.
Text SkippedFolderLine(const SkippedFolder& skipped);

// Appends to `folders` every folder below them, breadth first: all first-level subfolders
// grouped by parent, then the second level, and so on (only the first level without
// `recurse`). Folders that deny access or vanished are removed silently; other failures are
// reported "in Ombrel2021/08/31.AddFolder.GetSubDirectories2016 " and the scan goes on. Each
// real folder is collected once, whatever links lead to it: at its own path when that lies in
// the scanned tree, else at the first link met. Folders left out for their length or name are
// appended to `skipped`, each once. Pending events are processed for every folder and
// subfolder examined. Each folder's listing is kept in `listings` when given.
void GetSubDirectories2016(FolderList& folders, bool recurse, FileSystem& file_system,
                           WindowServices& window, SkippedFolders* skipped = nullptr,
                           FolderListings* listings = nullptr);

// Case-insensitive wildcard match with "*" and "?"; "*.*" matches every name.
bool MatchesPattern(TextView name, TextView pattern);

// The names (no folder part) of the files in `folder` matching `pattern` that can be opened;
// folders are left out, hidden and special files are considered. Names are sorted without
// regard to case, then by exact text, so every machine gives the same order. A folder that
// does not exist gives no names; other failures pass to the caller.
std::vector<Text> GetFilesInFolder(FileSystem& file_system, const Text& folder, TextView pattern);

// Adds the admissible files of every folder, in list order: not named "~...", existing, and
// not exactly hidden-and-archive. A folder found in `listings` is taken from there (and its
// listing used up), not listed again; an entry is looked up only where its listing leaves the
// answer open. Failures pass to the caller.
void AddFilesOfFolders(FileList& list, FileSystem& file_system, const FolderList& folders,
                       TextView pattern, FolderListings* listings = nullptr);

}  // namespace korvalen
