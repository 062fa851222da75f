// What any file system can answer from its basic questions; the native ones answer in fewer
// calls.
#include "platform/file_system.h"

#include "platform/runtime_error.h"

namespace korvalen {

std::optional<FileStatus> FileSystem::Status(const Text& path) {
  try {
    const std::optional<FileIdentity> identity = Identity(path);
    if (!identity) return std::nullopt;
    // Attributes does not follow a link: the kind is what the link leads to, as Identity's is.
    const int own = Attributes(path) & ~(kAttrAlias | kAttrHidden);
    const FileStamp stamp{0, ModificationTime(path) * 1000000000};
    return FileStatus{*identity, stamp, own};
  } catch (const RuntimeError&) {
    return std::nullopt;
  }
}

std::vector<ListedEntry> FileSystem::ListEntries(const Text& folder) {
  std::vector<ListedEntry> entries;
  for (DirectoryEntry& entry : List(folder)) {
    entries.push_back({std::move(entry.name), entry.attributes, 0, std::nullopt});
  }
  return entries;
}

void FileSystem::CreateFolder(const Text& path) {
  Raise(kPathNotFound, StandardDescription(kPathNotFound) + u": " + path +
                           u" (this file system cannot create folders)");
}

}  // namespace korvalen
