#include "filelist/folder_scan.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "convert/paths.h"
#include "filelist/admission.h"
#include "platform/error_trap.h"
#include "platform/path_style.h"
#include "platform/runtime_error.h"

namespace korvalen {
namespace {

constexpr TextView kCollectorLocation = u"in Ombrel2021/08/31.AddFolder.GetSubDirectories2016 ";

char16_t FoldCase(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  return c;
}

// Case-folded order, names that fold alike in code unit order; one pass over the names.
template <class Entry>
bool NameBefore(const Entry& a, const Entry& b) {
  const std::size_t common = std::min(a.name.size(), b.name.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (a.name[i] == b.name[i]) continue;  // names in a folder often share a long start
    const char16_t x = FoldCase(a.name[i]);
    const char16_t y = FoldCase(b.name[i]);
    if (x != y) return x < y;
  }
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  return a.name < b.name;
}

std::vector<ListedEntry> SortedListing(FileSystem& file_system, const Text& folder) {
  std::vector<ListedEntry> entries = file_system.ListEntries(folder);
  std::sort(entries.begin(), entries.end(), NameBefore<ListedEntry>);
  return entries;
}

bool StopsDescent(int attributes) {
  return attributes == kHiddenSystemFolder || attributes == kHiddenSystemAlias;
}

bool IsUnreadableFolder(const RuntimeError& error) {
  return error.number == kPermissionDenied || error.number == kPathNotFound;
}

using FolderId = std::pair<std::uint64_t, std::uint64_t>;

Text WithoutClosingSeparator(const Text& folder) {
  if (folder.size() > 1 && folder.back() == kNativeSeparator)
    return folder.substr(0, folder.size() - 1);
  return folder;
}

// A subfolder name the scan takes: below the length limit, nothing the code page rule refuses.
std::optional<SkipReason> RefusedName(const Text& name) {
  if (name.size() >= kFolderPathLimit) return SkipReason::kPathTooLong;
  if (HasBadCharacters(name)) return SkipReason::kBadName;
  return std::nullopt;
}

// One collection: the trap, the real folders already taken (so a link that leads back up the
// tree cannot make a folder its own descendant), and what was skipped.
class TreeCollector {
 public:
  TreeCollector(FileSystem& file_system, WindowServices& window, bool recurse,
                SkippedFolders* skipped, FolderListings* listings)
      : file_system_(file_system),
        window_(window),
        trap_(window, Text(kCollectorLocation)),
        recurse_(recurse),
        skipped_(skipped),
        listings_(listings) {}

  void Remember(const FolderList& folders) {
    starts_ = folders;
    for (const Text& folder : folders) FirstVisit(folder);
  }

  // Examines every folder of `level`, removing the unreadable ones, and returns the
  // subfolders found, grouped by parent.
  FolderList ListLevel(FolderList& level) {
    FolderList next;
    std::size_t i = 0;
    while (i < level.size()) {
      const Text folder = level[i];
      if (!FolderExists(file_system_, folder)) {
        ++i;
        continue;
      }
      if (folder.size() >= kFolderPathLimit) {
        Skip(WithoutClosingSeparator(folder), SkipReason::kPathTooLong);
        ++i;
        continue;
      }
      int label = 106;
      try {
        const int attributes = file_system_.Attributes(folder);
        label = 108;
        window_.ProcessPendingEvents();
        label = 110;
        if (IsRootFolder(folder) || !StopsDescent(attributes)) {
          label = 112;
          ListSubfolders(folder, next);
        }
      } catch (const RuntimeError& error) {
        if (IsUnreadableFolder(error)) {
          level.erase(std::find(level.begin(), level.end(), folder));
          continue;  // the next folder has moved into place i
        }
        trap_.Report(error, label);
      }
      ++i;
    }
    return next;
  }

  // Appends to `level` the folders of `below` that still exist and may be kept.
  void KeepAdmitted(const FolderList& below, FolderList& level) {
    for (const Text& folder : below) {
      if (!FolderExists(file_system_, folder)) continue;
      window_.ProcessPendingEvents();
      if (trap_.Test(130, [&] {
            return IsRootFolder(folder) || !StopsDescent(file_system_.Attributes(folder));
          })) {
        level.push_back(folder);
      }
    }
  }

 private:
  void ListSubfolders(const Text& folder, FolderList& next) {
    std::vector<ListedEntry> entries = SortedListing(file_system_, folder);
    for (const ListedEntry& entry : entries) {
      if (!IsFolderEntry(folder, entry)) continue;
      window_.ProcessPendingEvents();
      const Text& name = entry.name;
      if (name == u"." || name == u"..") continue;
      if (const std::optional<SkipReason> refused = RefusedName(name)) {
        Skip(folder + name, *refused);
        continue;
      }
      Text subfolder = folder + name + kNativeSeparator;
      const bool taken = (entry.attributes & kAttrAlias) ? FirstVisitThroughLink(subfolder)
                                                         : FirstVisit(subfolder);
      if (taken) next.push_back(std::move(subfolder));
    }
    if (listings_ != nullptr) (*listings_)[folder] = std::move(entries);
  }

  // A link gives way to the real path when the scan reaches that path too, whichever of the
  // two it meets first.
  bool FirstVisitThroughLink(const Text& folder) {
    if (!real_tree_known_) LearnRealTree();
    const std::optional<FileIdentity> identity = file_system_.Identity(folder);
    if (!identity) return true;
    if (real_tree_.contains({identity->device, identity->inode})) return false;
    return FirstVisit(folder);
  }

  // Every folder below the starts that no link is needed to reach, whatever the scan's rules
  // make of it: a link into the tree never lists what the rules leave out. Walked only once a
  // link turns up; a folder that fails here is only left out of the set.
  void LearnRealTree() {
    real_tree_known_ = true;
    FolderList level;
    for (const Text& start : starts_) {
      if (const auto identity = file_system_.Identity(start)) {
        real_tree_.insert({identity->device, identity->inode});
        level.push_back(start);
      }
    }
    // Without recursion the scan sees one level, and so does this walk.
    for (int depth = 0; !level.empty() && (recurse_ || depth < 1); ++depth) {
      FolderList next;
      for (const Text& folder : level) {
        window_.ProcessPendingEvents();
        try {
          for (const ListedEntry& entry : file_system_.ListEntries(folder)) {
            if ((entry.attributes & (kAttrDirectory | kAttrAlias)) != kAttrDirectory) continue;
            Text subfolder = folder + entry.name + kNativeSeparator;
            const auto identity = file_system_.Identity(subfolder);
            if (identity && real_tree_.insert({identity->device, identity->inode}).second) {
              next.push_back(std::move(subfolder));
            }
          }
        } catch (const RuntimeError&) {
          // The main walk reports what matters about this folder.
        }
      }
      level = std::move(next);
    }
  }

  void Skip(Text path, SkipReason reason) {
    if (skipped_ == nullptr) return;
    SkippedFolder folder{std::move(path), reason};
    if (std::find(skipped_->begin(), skipped_->end(), folder) == skipped_->end()) {
      skipped_->push_back(std::move(folder));
    }
  }

  // A link counts as a folder when it leads to one, as a junction does.
  bool IsFolderEntry(const Text& folder, const ListedEntry& entry) {
    if (entry.attributes & kAttrDirectory) return true;
    return (entry.attributes & kAttrAlias) && FolderExists(file_system_, folder + entry.name);
  }

  bool FirstVisit(const Text& folder) {
    const std::optional<FileIdentity> identity = file_system_.Identity(folder);
    if (!identity) return true;  // unidentifiable: the later existence tests decide
    return seen_.insert({identity->device, identity->inode}).second;
  }

  FileSystem& file_system_;
  WindowServices& window_;
  ErrorTrap trap_;
  bool recurse_;
  SkippedFolders* skipped_;
  FolderListings* listings_;
  FolderList starts_;
  std::set<FolderId> seen_;
  bool real_tree_known_ = false;
  std::set<FolderId> real_tree_;
};

bool MatchFrom(TextView name, TextView pattern) {
  // Iterative wildcard match: remember the last "*" and retry from one character further.
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t star = TextView::npos;
  std::size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() &&
               (pattern[p] == u'?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++p;
      ++n;
    } else if (star != TextView::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

}  // namespace

bool IsRootFolder(TextView folder) {
  // A drive's root ("C:\\") is a root as much as the separator alone is.
  if (kNativePathStyle == PathStyle::kWindows && folder.size() >= 2 && folder[1] == u':') {
    folder.remove_prefix(2);
  }
  return !folder.empty() && folder.find_first_not_of(kNativeSeparator) == TextView::npos;
}

void GetSubDirectories2016(FolderList& folders, bool recurse, FileSystem& file_system,
                           WindowServices& window, SkippedFolders* skipped,
                           FolderListings* listings) {
  TreeCollector collector(file_system, window, recurse, skipped, listings);
  collector.Remember(folders);

  // below[0] holds the subfolders of `folders`, below[k] those of below[k - 1]. Walking the
  // levels in a loop keeps a deep tree off the call stack.
  std::vector<FolderList> below;
  below.push_back(collector.ListLevel(folders));
  while (recurse && !below.back().empty()) {
    FolderList next = collector.ListLevel(below.back());
    below.push_back(std::move(next));
  }
  // Each level takes what the levels under it kept, deepest first, so the list ends up
  // ordered level by level.
  for (std::size_t k = below.size() - 1; k > 0; --k) collector.KeepAdmitted(below[k], below[k - 1]);
  collector.KeepAdmitted(below[0], folders);
}

namespace {

constexpr std::size_t kSkippedFoldersShown = 5;

Text Why(SkipReason reason) {
  switch (reason) {
    case SkipReason::kPathTooLong:
      return u"the path is 260 characters or longer, so the folders below it were not scanned";
    case SkipReason::kBadName:
      return u"the name holds a control character, \"?\" or a character outside Windows-1252, "
             u"so it was not scanned";
  }
  return Text();
}

Text Count(std::size_t n) {
  const std::string digits = std::to_string(n);
  return Text(digits.begin(), digits.end());
}

}  // namespace

Text SkippedFolderLine(const SkippedFolder& skipped) {
  return u"skipped folder " + skipped.path + u": " + Why(skipped.reason);
}

Text SkippedFoldersMessage(const SkippedFolders& skipped) {
  Text text = Count(skipped.size()) + (skipped.size() == 1 ? u" folder was skipped by the scan:"
                                                           : u" folders were "
                                                             u"skipped by the scan:");
  for (std::size_t i = 0; i < skipped.size() && i < kSkippedFoldersShown; ++i) {
    text += u"\r\r" + skipped[i].path + u"\r(" + Why(skipped[i].reason) + u")";
  }
  if (skipped.size() > kSkippedFoldersShown) {
    text += u"\r\rand " + Count(skipped.size() - kSkippedFoldersShown) + u" more.";
  }
  return text;
}

bool MatchesPattern(TextView name, TextView pattern) {
  if (pattern == u"*.*") return true;  // also names without a dot, as the directory search has it
  return MatchFrom(name, pattern);
}

namespace {

Text WithClosingSeparator(const Text& folder) {
  if (folder.empty() || folder.back() != kNativeSeparator) return folder + kNativeSeparator;
  return folder;
}

// The sorted entries of `prefix` (a folder ending with a separator): kept from the collection, or
// listed now; a folder that does not exist gives none.
std::vector<ListedEntry> EntriesOf(FileSystem& file_system, const Text& prefix,
                                   FolderListings* listings) {
  if (listings != nullptr) {
    if (const auto found = listings->find(prefix); found != listings->end()) {
      std::vector<ListedEntry> entries = std::move(found->second);
      listings->erase(found);
      return entries;
    }
  }
  try {
    return SortedListing(file_system, prefix);
  } catch (const RuntimeError& error) {
    if (error.number == kPathNotFound || error.number == kFileNotFound) return {};
    throw;
  }
}

// The names of the entries in `prefix` that match and are existing files.
std::vector<Text> MatchingFiles(FileSystem& file_system, const Text& prefix,
                                std::vector<ListedEntry> entries, TextView pattern) {
  std::vector<Text> names;
  for (ListedEntry& entry : entries) {
    if (entry.attributes & kAttrDirectory) continue;
    if (!MatchesPattern(entry.name, pattern)) continue;
    if (IsExistingListedFile(file_system, prefix + entry.name, entry)) {
      names.push_back(std::move(entry.name));
    }
  }
  return names;
}

}  // namespace

std::vector<Text> GetFilesInFolder(FileSystem& file_system, const Text& folder, TextView pattern) {
  const Text prefix = WithClosingSeparator(folder);
  return MatchingFiles(file_system, prefix, EntriesOf(file_system, prefix, nullptr), pattern);
}

void AddFilesOfFolders(FileList& list, FileSystem& file_system, const FolderList& folders,
                       TextView pattern, FolderListings* listings) {
  for (const Text& folder : folders) {
    const Text parent = folder.substr(0, folder.empty() ? 0 : folder.size() - 1);
    const Text prefix = WithClosingSeparator(parent);
    for (ListedEntry& entry : EntriesOf(file_system, prefix, listings)) {
      if (entry.attributes & kAttrDirectory) continue;
      if (!MatchesPattern(entry.name, pattern) || IsTemporaryFileName(entry.name)) continue;
      Text path = parent;
      path.append(1, kNativeSeparator).append(entry.name);
      if (IsExistingListedFile(file_system, path, entry) &&
          !HasAttributesExactly(file_system, path, entry, kHiddenArchive)) {
        list.AddEntry(CollapseBackslashes(path), entry.identity);
      }
    }
  }
}

}  // namespace korvalen
