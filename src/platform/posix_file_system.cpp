// The machine's file system through POSIX calls; paths are Text, their bytes on disk kept exactly
// (native_name.h).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "platform/file_system.h"
#include "platform/native_name.h"
#include "platform/posix_output.h"
#include "platform/runtime_error.h"
#include "platform/temporary_name.h"
#include "platform/temporary_registry.h"

namespace korvalen {
namespace {

Text Described(int number, const Text& path) { return StandardDescription(number) + u": " + path; }

Text SystemReason(int error) { return TextFromUtf8Lossy(std::strerror(error)); }

[[noreturn]] void RaiseWithReason(int number, const Text& path, int error) {
  Raise(number, Described(number, path) + u" (" + SystemReason(error) + u")");
}

// The path without trailing separators, except that "/" stays "/".
std::string WithoutTrailingSlashes(std::string native) {
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  return native;
}

std::string ParentOf(const std::string& native) {
  const std::string trimmed = WithoutTrailingSlashes(native);
  const auto slash = trimmed.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : trimmed.substr(0, slash);
}

bool IsDirectory(const std::string& native) {
  struct stat info;
  return stat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A missing last component is "file not found"; a missing folder on the way is "path not found".
[[noreturn]] void RaiseLookupFailure(int error, const Text& path, const std::string& native) {
  switch (error) {
    case EACCES:
    case EPERM:
      Raise(kPermissionDenied, Described(kPermissionDenied, path));
    case ENOENT:
      if (IsDirectory(ParentOf(native))) Raise(kFileNotFound, Described(kFileNotFound, path));
      Raise(kPathNotFound, Described(kPathNotFound, path));
    case ENOTDIR:
      Raise(kPathNotFound, Described(kPathNotFound, path));
    default:
      RaiseWithReason(kPathNotFound, path, error);
  }
}

[[noreturn]] void RaiseFolderFailure(int error, const Text& folder) {
  if (error == EACCES || error == EPERM) {
    Raise(kPermissionDenied, Described(kPermissionDenied, folder));
  }
  if (error == ENOENT || error == ENOTDIR) Raise(kPathNotFound, Described(kPathNotFound, folder));
  RaiseWithReason(kPathNotFound, folder, error);
}

// Checks the path text before it reaches a system call.
std::string NativeOf(const Text& path) {
  if (path.empty()) Raise(kPathNotFound, StandardDescription(kPathNotFound) + u": empty path");
  std::string native = NativeNameFromText(path);
  if (native.find('\0') != std::string::npos) {
    Raise(kPathNotFound, Described(kPathNotFound, path) + u" (the name holds a NUL character)");
  }
  return native;
}

bool IsHiddenName(const std::string& native) {
  const std::string trimmed = WithoutTrailingSlashes(native);
  const auto slash = trimmed.rfind('/');
  const std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
  return !name.empty() && name[0] == '.' && name != "." && name != "..";
}

int KindAttributes(const struct stat& info) {
  int attributes = 0;
  if (S_ISDIR(info.st_mode)) {
    attributes |= kAttrDirectory;
  } else if (S_ISREG(info.st_mode)) {
    attributes |= kAttrArchive;
  } else {
    attributes |= kAttrSystem;
  }
  if ((info.st_mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
  return attributes;
}

// `own` is the entry itself (not followed); `target` what a link leads to, null if dangling.
int AttributesOf(const struct stat& own, const struct stat* target, bool hidden) {
  int attributes = hidden ? kAttrHidden : 0;
  if (S_ISLNK(own.st_mode)) {
    attributes |= kAttrAlias;
    attributes |= target != nullptr ? KindAttributes(*target) : kAttrSystem;
  } else {
    attributes |= KindAttributes(own);
  }
  return attributes;
}

FileStamp StampOf(const struct stat& info) {
  return FileStamp{
      static_cast<std::int64_t>(info.st_size),
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

FileStatus StatusOf(const struct stat& info) {
  return FileStatus{FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                                 static_cast<std::uint64_t>(info.st_ino)},
                    StampOf(info), KindAttributes(info)};
}

class PosixInputFile final : public InputFile {
 public:
  PosixInputFile(int fd, Text path, const struct stat& info)
      : fd_(fd), path_(std::move(path)), stamp_at_open_(StampOf(info)) {}
  // Opened after `known` was looked up: the file must still be that one when its end is
  // stamped, else the stamp cannot match the one at opening.
  PosixInputFile(int fd, Text path, const FileStatus& known)
      : fd_(fd), path_(std::move(path)), stamp_at_open_(known.stamp), known_(known.identity) {}
  ~PosixInputFile() override { close(fd_); }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  std::size_t Read(char* buffer, std::size_t size) override {
    if (at_end_) return 0;
    while (true) {
      const ssize_t got = read(fd_, buffer, size);
      if (got >= 0) {
        offset_ += static_cast<std::uint64_t>(got);
        // A regular file that gave less than asked and exactly its size is at its end; the
        // stamp taken after the reading tells whether it grew since, so no read of 0 is needed.
        if (static_cast<std::size_t>(got) < size &&
            offset_ == static_cast<std::uint64_t>(stamp_at_open_.size)) {
          at_end_ = true;
        }
        return static_cast<std::size_t>(got);
      }
      if (errno != EINTR) RaiseWithReason(kDeviceIoError, path_, errno);
    }
  }
  std::size_t SizeHint() const override {
    return stamp_at_open_.size > 0 ? static_cast<std::size_t>(stamp_at_open_.size) : 0;
  }
  std::optional<FileStamp> Stamp() const override {
    struct stat info;
    if (fstat(fd_, &info) != 0) return std::nullopt;
    if (known_ && (!S_ISREG(info.st_mode) || StatusOf(info).identity != *known_)) {
      return FileStamp{-1, -1};
    }
    return StampOf(info);
  }
  std::optional<FileStamp> StampAtOpen() const override { return stamp_at_open_; }

 private:
  int fd_;
  Text path_;
  FileStamp stamp_at_open_;
  std::optional<FileIdentity> known_;
  std::uint64_t offset_ = 0;
  bool at_end_ = false;
};

constexpr std::string_view kTemporaryPrefix = ".korvalen-";
constexpr std::string_view kTemporarySuffix = ".tmp";

const std::string& HostName() {
  static const std::string name = [] {
    char buffer[256] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0 || buffer[0] == '\0')
      return std::string("host");
    std::string host = buffer;
    for (char& c : host) {
      if (c == '/') c = '_';
    }
    return host;
  }();
  return name;
}

// ".korvalen-HOST-PID-SALT-COUNT.tmp": host and process tell a later run whose leftover it is.
std::string UniqueTemporaryName() {
  static std::atomic<unsigned> counter{0};
  static const unsigned salt = std::random_device{}();
  static const pid_t pid = getpid();  // the process never forks
  return std::string(kTemporaryPrefix) + HostName() + "-" + std::to_string(pid) + "-" +
         std::to_string(salt) + "-" + std::to_string(counter.fetch_add(1)) +
         std::string(kTemporarySuffix);
}

// The temporary names in progress, one per converting thread, for a signal handler to remove.
constinit TemporaryRegistry<char, PATH_MAX + 1> temporaries_in_progress;

void RememberTemporary(const std::string& name) { temporaries_in_progress.Remember(name); }

void ForgetTemporary() { temporaries_in_progress.Forget(); }

// Removes temporaries that an ended process of this host left in `folder` over an hour ago.
void RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  const int dir_fd = dirfd(dir);
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = readdir(dir)) {
    const auto pid = static_cast<pid_t>(
        OwnHostProcessOf(std::string_view(entry->d_name), std::string_view(HostName())));
    if (pid <= 0 || pid == getpid()) continue;
    if (kill(pid, 0) == 0 || errno != ESRCH) continue;
    struct stat info;
    if (fstatat(dir_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        now - info.st_mtim.tv_sec < kStaleTemporarySeconds) {
      continue;
    }
    (void)unlinkat(dir_fd, entry->d_name, 0);
  }
  closedir(dir);
}

// What a new file in a folder gets from the system: its owner, group and permission bits.
struct NewFileFacts {
  uid_t owner;
  gid_t group;
  mode_t mode;
};

// What the outputs of a process learn of their folder once, not per file.
struct FolderFacts {
  long name_max = -1;  // -1: unknown
  std::optional<NewFileFacts> new_file;
};

class FolderFactsCache {
 public:
  // The facts of `folder`; the first output into it also removes stale temporaries there.
  FolderFacts Get(const std::string& folder) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto [found, first] = facts_.try_emplace(folder);
    if (first) {
      found->second.name_max = pathconf(folder.c_str(), _PC_NAME_MAX);
      RemoveStaleTemporaries(folder);
    }
    return found->second;
  }

  void Learn(const std::string& folder, const NewFileFacts& new_file) {
    const std::lock_guard<std::mutex> lock(mutex_);
    facts_[folder].new_file = new_file;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, FolderFacts> facts_;
};

FolderFactsCache& Folders() {
  static FolderFactsCache cache;
  return cache;
}

[[noreturn]] void RaiseReadOnly(const Text& path) {
  Raise(kPermissionDenied, Described(kPermissionDenied, path) + u" (the file is read-only)");
}

[[noreturn]] void RaiseWriteFailure(int error, const Text& path) {
  if (error == ENOSPC || error == EDQUOT) RaiseWithReason(kDiskFull, path, error);
  RaiseWithReason(kDeviceIoError, path, error);
}

// Writes into a file that has no name yet (O_TMPFILE) or a hidden temporary name; Commit
// gives it the target's name in one step, so the target is never seen half-written.
class PosixOutputFile final : public OutputFile {
 public:
  // `replacing`: a file was at the target a moment ago, so the commit does not first try to
  // give the unnamed file the target's name.
  PosixOutputFile(int fd, std::string folder, std::string temporary, std::string target, Text path,
                  bool replacing)
      : fd_(fd),
        folder_(std::move(folder)),
        temporary_(std::move(temporary)),
        target_(std::move(target)),
        path_(std::move(path)),
        replacing_(replacing) {}

  ~PosixOutputFile() override {
    if (fd_ >= 0) close(fd_);
    if (!committed_ && !temporary_.empty()) {
      unlink(temporary_.c_str());
      ForgetTemporary();
    }
  }
  PosixOutputFile(const PosixOutputFile&) = delete;
  PosixOutputFile& operator=(const PosixOutputFile&) = delete;

  void Write(std::string_view bytes) override {
    if (committed_) Raise(kDeviceIoError, Described(kDeviceIoError, path_) + u" (already closed)");
    while (!bytes.empty()) {
      const ssize_t put = write(fd_, bytes.data(), bytes.size());
      if (put < 0) {
        if (errno == EINTR) continue;
        RaiseWriteFailure(errno, path_);
      }
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
  }

  void Commit() override {
    if (committed_) Raise(kDeviceIoError, Described(kDeviceIoError, path_) + u" (already closed)");
    // No fdatasync: the rename already keeps a crash or kill from exposing a half-written target,
    // and a sync per file would cap a batch at a few hundred files a second.
    // An unnamed file takes the target's name directly when nothing is there; the link fails
    // on any name that exists, which then goes the way of a replacement.
    if (!temporary_.empty() || replacing_ || !LinkUnnamedFile(target_)) {
      TakeOverEarlierFile();
      if (temporary_.empty()) LinkUnnamedFileToTemporaryName();
      RenameOverTarget();
    }
    committed_ = true;
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 && errno != EINTR) RaiseWriteFailure(errno, path_);
  }

 private:
  // Gives the unnamed file the name `name`; false when that name exists already. A new target
  // is published this way in one step, with no temporary name a kill could leave behind.
  bool LinkUnnamedFile(const std::string& name) {
    // Linking the descriptor itself spares the walk through /proc, but needs a privilege; a
    // process without it learns so once.
    static std::atomic<bool> empty_path_links{true};
    int result = -1;
    if (empty_path_links) {
      result = linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
      if (result != 0 && errno == ENOENT) empty_path_links = false;
    }
    if (!empty_path_links) {
      const std::string proc_path = "/proc/self/fd/" + std::to_string(fd_);
      result = linkat(AT_FDCWD, proc_path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    }
    if (result == 0) return true;
    if (errno != EEXIST) RaiseWriteFailure(errno, path_);
    return false;
  }

  // Replacing an existing target needs a name to rename from.
  void LinkUnnamedFileToTemporaryName() {
    while (true) {
      std::string name = folder_ + "/" + UniqueTemporaryName();
      RememberTemporary(name);
      if (LinkUnnamedFile(name)) {
        temporary_ = std::move(name);
        return;
      }
    }
  }

  void RenameOverTarget() {
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
      const int error = errno;
      if (error == EACCES || error == EPERM || error == EISDIR) {
        Raise(kPermissionDenied, Described(kPermissionDenied, path_));
      }
      RaiseWriteFailure(error, path_);
    }
    ForgetTemporary();
  }

  // A regular file at the target gives its permission bits and owner to the result, and is
  // read-only protection again if it turned read-only meanwhile.
  void TakeOverEarlierFile() {
    struct stat earlier;
    if (stat(target_.c_str(), &earlier) != 0 || !S_ISREG(earlier.st_mode)) return;
    if ((earlier.st_mode & S_IWUSR) == 0) RaiseReadOnly(path_);
    // What this file got when it was made, learned once per folder: most replacements then
    // need neither call below.
    const NewFileFacts made = NewFileFactsOfFolder();
    bool owner_changed = false;
    if (earlier.st_uid != made.owner || earlier.st_gid != made.group) {
      owner_changed = true;
      // The owner first: a change of owner clears the set-id bits, which the mode then restores.
      if (fchown(fd_, earlier.st_uid, earlier.st_gid) != 0) {
        // Only a privileged process may give a file away; the group may still be ours to set.
        (void)fchown(fd_, static_cast<uid_t>(-1), earlier.st_gid);
      }
    }
    if (owner_changed || (earlier.st_mode & 07777) != made.mode) {
      if (fchmod(fd_, earlier.st_mode & 07777) != 0) RaiseWriteFailure(errno, path_);
    }
  }

  NewFileFacts NewFileFactsOfFolder() {
    if (const auto known = Folders().Get(folder_).new_file) return *known;
    struct stat made;
    if (fstat(fd_, &made) != 0) RaiseWriteFailure(errno, path_);
    const NewFileFacts facts{made.st_uid, made.st_gid, made.st_mode & 07777};
    Folders().Learn(folder_, facts);
    return facts;
  }

  int fd_;
  std::string folder_;
  std::string temporary_;  // empty while the file has no name
  std::string target_;
  Text path_;
  bool replacing_;
  bool committed_ = false;
};

// Linking an O_TMPFILE file needs /proc (or the privilege for AT_EMPTY_PATH).
bool CanLinkUnnamedFiles() {
  static const bool can = geteuid() == 0 || access("/proc/self/fd", X_OK) == 0;
  return can;
}

[[noreturn]] void RaiseCreateFailure(int error, const Text& path, const std::string& native) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      RaiseWithReason(kDiskFull, path, error);
    case EROFS:
      RaiseWithReason(kPermissionDenied, path, error);
    default:
      RaiseLookupFailure(error, path, native);
  }
}

// Neither kind of temporary file uses the target's name before Commit, so a name the file
// system cannot hold is refused here, where a failed creation is reported.
void RefuseNameTooLong(const std::string& native, long name_max, const Text& path) {
  const std::string trimmed = WithoutTrailingSlashes(native);
  const auto slash = trimmed.rfind('/');
  const std::size_t name_length = trimmed.size() - (slash == std::string::npos ? 0 : slash + 1);
  if ((name_max > 0 && name_length > static_cast<std::size_t>(name_max)) ||
      native.size() >= PATH_MAX) {
    RaiseCreateFailure(ENAMETOOLONG, path, native);
  }
}

class PosixFileSystemImpl final : public FileSystem {
 public:
  int Attributes(const Text& path) override {
    const std::string native = NativeOf(path);
    struct stat own;
    if (lstat(native.c_str(), &own) != 0) RaiseLookupFailure(errno, path, native);
    struct stat target;
    const bool reachable = S_ISLNK(own.st_mode) && stat(native.c_str(), &target) == 0;
    return AttributesOf(own, reachable ? &target : nullptr, IsHiddenName(native));
  }

  std::vector<DirectoryEntry> List(const Text& folder) override {
    const std::string native = NativeOf(folder);
    DIR* dir = opendir(native.c_str());
    if (dir == nullptr) RaiseFolderFailure(errno, folder);
    std::vector<DirectoryEntry> entries;
    const int dir_fd = dirfd(dir);
    while (true) {
      errno = 0;
      const dirent* entry = readdir(dir);
      if (entry == nullptr) break;
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      struct stat own;
      if (fstatat(dir_fd, entry->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0) continue;
      struct stat target;
      const bool reachable =
          S_ISLNK(own.st_mode) && fstatat(dir_fd, entry->d_name, &target, 0) == 0;
      entries.push_back({TextFromNativeName(name),
                         AttributesOf(own, reachable ? &target : nullptr, name[0] == '.')});
    }
    const int error = errno;
    closedir(dir);
    if (error != 0) RaiseFolderFailure(error, folder);
    return entries;
  }

  // Both open tests close at once: a descriptor kept between calls would keep a removable
  // drive busy for as long as the window shows the list.
  bool CanOpenForReading(const Text& path) override {
    return OpensAsRegularFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  }

  // Opening for attributes alone (O_PATH) succeeds for every regular file a lookup finds.
  bool CanOpenForAttributes(const Text& path) override {
    if (path.empty()) return false;
    const std::string native = NativeNameFromText(path);
    struct stat info;
    return native.find('\0') == std::string::npos && stat(native.c_str(), &info) == 0 &&
           S_ISREG(info.st_mode);
  }

  std::int64_t ModificationTime(const Text& path) override {
    const std::string native = NativeOf(path);
    struct stat info;
    if (stat(native.c_str(), &info) != 0) RaiseLookupFailure(errno, path, native);
    return static_cast<std::int64_t>(info.st_mtim.tv_sec);
  }

  std::optional<FileIdentity> Identity(const Text& path) override {
    if (path.empty()) return std::nullopt;
    struct stat info;
    if (stat(NativeNameFromText(path).c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
  }

  std::optional<FileStatus> Status(const Text& path) override {
    if (path.empty()) return std::nullopt;
    const std::string native = NativeNameFromText(path);
    struct stat info;
    if (native.find('\0') != std::string::npos || stat(native.c_str(), &info) != 0) {
      return std::nullopt;
    }
    return StatusOf(info);
  }

  std::vector<ListedEntry> ListEntries(const Text& folder) override {
    const std::string native = NativeOf(folder);
    DIR* dir = opendir(native.c_str());
    if (dir == nullptr) RaiseFolderFailure(errno, folder);
    const int dir_fd = dirfd(dir);
    struct stat folder_info;
    // The listing's inode numbers are given only where one lookup shows they are the files' own
    // (a FUSE or overlay file system may number its listing otherwise).
    bool identities = fstat(dir_fd, &folder_info) == 0;
    bool identities_checked = false;
    std::vector<ListedEntry> entries;
    while (true) {
      errno = 0;
      const dirent* entry = readdir(dir);
      if (entry == nullptr) break;
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      ListedEntry listed{TextFromNativeName(name), name[0] == '.' ? kAttrHidden : 0, 0,
                         std::nullopt};
      switch (entry->d_type) {
        case DT_REG:
          listed.attributes |= kAttrArchive;
          listed.unknown = kAttrReadOnly;
          if (identities && !identities_checked) {
            identities_checked = true;
            struct stat info;
            identities = fstatat(dir_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                         info.st_ino == entry->d_ino && info.st_dev == folder_info.st_dev;
          }
          if (identities) {
            listed.identity = FileIdentity{static_cast<std::uint64_t>(folder_info.st_dev),
                                           static_cast<std::uint64_t>(entry->d_ino)};
          }
          break;
        case DT_DIR:
          listed.attributes |= kAttrDirectory;
          listed.unknown = kAttrReadOnly;
          break;
        case DT_LNK:
          listed.attributes |= kAttrAlias;
          listed.unknown = kAttrReadOnly | kAttrDirectory | kAttrArchive | kAttrSystem;
          break;
        case DT_UNKNOWN: {
          // Some file systems leave the kind to a lookup.
          struct stat own;
          if (fstatat(dir_fd, entry->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0) continue;
          struct stat target;
          const bool reachable =
              S_ISLNK(own.st_mode) && fstatat(dir_fd, entry->d_name, &target, 0) == 0;
          listed.attributes = AttributesOf(own, reachable ? &target : nullptr, name[0] == '.');
          if (S_ISREG(own.st_mode)) listed.identity = StatusOf(own).identity;
          break;
        }
        default:
          listed.attributes |= kAttrSystem;
          listed.unknown = kAttrReadOnly;
          break;
      }
      entries.push_back(std::move(listed));
    }
    const int error = errno;
    closedir(dir);
    if (error != 0) RaiseFolderFailure(error, folder);
    return entries;
  }

  void CreateFolder(const Text& path) override {
    MakeFolder(WithoutTrailingSlashes(NativeOf(path)), path);
  }

  std::unique_ptr<InputFile> OpenInput(const Text& path) override {
    struct stat info {};
    const int fd = OpenRegularFile(path, info);
    return std::make_unique<PosixInputFile>(fd, path, info);
  }

  // The descriptor of the regular file at `path`, and what fstat found of it.
  static int OpenRegularFile(const Text& path, struct stat& info) {
    const std::string native = NativeOf(path);
    // Non-blocking, so a FIFO without a writer or a device cannot hang the open; the flag
    // means nothing to the regular files that are read.
    const int fd = open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) RaiseLookupFailure(errno, path, native);
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      const bool folder = S_ISDIR(info.st_mode);
      close(fd);
      Raise(kFileNotFound, Described(kFileNotFound, path) +
                               (folder ? u" (it is a folder)" : u" (it is not a regular file)"));
    }
    return fd;
  }

  std::unique_ptr<InputFile> OpenInputAfterStatus(const Text& path,
                                                  const FileStatus& status) override {
    if ((status.attributes & kAttrArchive) == 0) return OpenInput(path);
    if (!status.stamp_known) {
      // Known from a listing: the opened file's own stamp counts, and a file that is no longer
      // the listed one looks changed at its end.
      struct stat info {};
      const int fd = OpenRegularFile(path, info);
      return std::make_unique<PosixInputFile>(
          fd, path, FileStatus{status.identity, StampOf(info), kAttrArchive});
    }
    const std::string native = NativeOf(path);
    const int fd = open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) RaiseLookupFailure(errno, path, native);
    return std::make_unique<PosixInputFile>(fd, path, status);
  }

  std::unique_ptr<OutputFile> CreateOutput(const Text& path) override {
    return CreatePosixOutput(path, TemporaryKind::kUnnamedWhenSupported);
  }

  std::unique_ptr<OutputFile> CreateOutputAfterStatus(
      const Text& path, const std::optional<FileStatus>& existing) override {
    return CreatePosixOutput(path, TemporaryKind::kUnnamedWhenSupported, &existing);
  }

 private:
  // The folder itself first: its parents are made only when one is missing.
  static void MakeFolder(const std::string& native, const Text& path) {
    if (mkdir(native.c_str(), 0777) == 0) return;
    const int error = errno;
    if (error == EEXIST) {
      if (IsDirectory(native)) return;
      Raise(kPathNotFound, Described(kPathNotFound, path) + u" (a file of that name is there)");
    }
    const std::string parent = ParentOf(native);
    if (error != ENOENT || parent == native) RaiseFolderFailure(error, path);
    MakeFolder(parent, path);
    if (mkdir(native.c_str(), 0777) != 0 && errno != EEXIST) RaiseFolderFailure(errno, path);
  }

  static bool OpensAsRegularFile(const Text& path, int flags) {
    if (path.empty()) return false;
    const std::string native = NativeNameFromText(path);
    struct stat info;
    // Devices are never opened: opening one can act on it (a tape rewinds).
    if (native.find('\0') != std::string::npos || stat(native.c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode)) {
      return false;
    }
    const int fd = open(native.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    close(fd);
    return regular;
  }
};

}  // namespace

std::unique_ptr<OutputFile> CreatePosixOutput(const Text& path, TemporaryKind kind,
                                              const std::optional<FileStatus>* known) {
  const std::string native = NativeOf(path);
  std::optional<FileStatus> looked_up;
  if (known == nullptr) {
    struct stat info;
    if (stat(native.c_str(), &info) == 0) looked_up = StatusOf(info);
    known = &looked_up;
  }
  const std::optional<FileStatus>& existing = *known;
  const bool replacing = existing && (existing->attributes & kAttrArchive) != 0;
  if (existing && (existing->attributes & kAttrDirectory) != 0) {
    Raise(kPermissionDenied, Described(kPermissionDenied, path) + u" (it is a folder)");
  }
  // The owner's write bit, not access(): root may write anywhere, a user's protection holds.
  if (existing &&
      (existing->attributes & (kAttrArchive | kAttrReadOnly)) == (kAttrArchive | kAttrReadOnly)) {
    RaiseReadOnly(path);
  }
  const std::string folder = ParentOf(native);
  RefuseNameTooLong(native, Folders().Get(folder).name_max, path);
  if (kind == TemporaryKind::kUnnamedWhenSupported && CanLinkUnnamedFiles()) {
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      return std::make_unique<PosixOutputFile>(fd, folder, std::string(), native, path, replacing);
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      RaiseCreateFailure(errno, path, native);
    }
  }
  while (true) {
    std::string temporary = folder + "/" + UniqueTemporaryName();
    RememberTemporary(temporary);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      return std::make_unique<PosixOutputFile>(fd, folder, temporary, native, path, replacing);
    }
    const int error = errno;
    ForgetTemporary();
    if (error != EEXIST) RaiseCreateFailure(error, path, native);
  }
}

void RemoveTemporaryInProgress() noexcept {
  temporaries_in_progress.ForEach([](const char* name) { (void)unlink(name); });
}

FileSystem& PosixFileSystem() {
  static PosixFileSystemImpl file_system;
  return file_system;
}

FileSystem& NativeFileSystem() { return PosixFileSystem(); }

}  // namespace korvalen
