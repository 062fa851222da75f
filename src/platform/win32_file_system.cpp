// The machine's file system through the wide-character Win32 calls; paths are Text, which is
// the system's own UTF-16, so every name the file system allows is reached.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "platform/file_system.h"
#include "platform/runtime_error.h"
#include "platform/temporary_name.h"
#include "platform/temporary_registry.h"
#include "platform/win32_text.h"

namespace korvalen {
namespace {

// The attribute bits the product knows; the system has more (compressed, offline, ...).
constexpr DWORD kKnownAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                   FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY |
                                   FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT;
// The longest last component CreateOutput accepts, counted in 16-bit units by LastNameLength.
constexpr std::size_t kLongestName = 255;
// What a replaced result takes over from the file it replaces.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The result is the standard wording for the number, then ": ", then the path as given.
Text Described(int number, const Text& path) { return StandardDescription(number) + u": " + path; }

// Works like Described, but adds the system's own message for `error` in parentheses.
[[noreturn]] void RaiseWithReason(int number, const Text& path, DWORD error) {
  Raise(number, Described(number, path) + u" (" + SystemMessage(error) + u")");
}

// A missing last component is "file not found"; a missing folder on the way is "path not found".
[[noreturn]] void RaiseLookupFailure(DWORD error, const Text& path) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      Raise(kFileNotFound, Described(kFileNotFound, path));
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      Raise(kPermissionDenied, Described(kPermissionDenied, path));
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
      Raise(kPathNotFound, Described(kPathNotFound, path));
    // Any other code still reports path not found, but it keeps the system's message so the cause
    // is not lost.
    default:
      RaiseWithReason(kPathNotFound, path, error);
  }
}

[[noreturn]] void RaiseWriteFailure(DWORD error, const Text& path) {
  // Both disk-full codes get their own number; every other failure is a device error with the
  // system's reason.
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) {
    RaiseWithReason(kDiskFull, path, error);
  }
  RaiseWithReason(kDeviceIoError, path, error);
}

// Checks the path text before it reaches a system call; long paths get the "\\?\" form.
std::wstring NativeOf(const Text& path) {
  if (path.empty()) Raise(kPathNotFound, StandardDescription(kPathNotFound) + u": empty path");
  // A NUL would end the name early in the wide call and reach a different file, so the path is
  // refused.
  if (path.find(u'\0') != Text::npos) {
    Raise(kPathNotFound, Described(kPathNotFound, path) + u" (the name holds a NUL character)");
  }
  return ExtendedPath(path);
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The folder part of a native path, for the temporary file beside the target.
std::wstring FolderOf(const std::wstring& native) {
  // Drops trailing separators, then the last name, and keeps the separator or drive colon that
  // ends the folder. C:\a\b.txt gives C:\a\, C:b.txt gives C:, and a bare b.txt gives ".".
  std::size_t end = native.size();
  while (end > 0 && IsSeparator(native[end - 1])) --end;
  while (end > 0 && !IsSeparator(native[end - 1]) && native[end - 1] != L':') --end;
  if (end == 0) return L".";
  return native.substr(0, end);
}

std::size_t LastNameLength(const std::wstring& native) {
  std::size_t end = native.size();
  while (end > 0 && IsSeparator(native[end - 1])) --end;
  std::size_t begin = end;
  while (begin > 0 && !IsSeparator(native[begin - 1]) && native[begin - 1] != L':') --begin;
  return end - begin;
}

// System bits outside kKnownAttributes, such as compressed, are dropped, so callers see only the
// six known flags.
int Known(DWORD attributes) { return static_cast<int>(attributes & kKnownAttributes); }

// File times count 100-nanosecond steps from 1601-01-01.
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;

// Joins the two 32-bit halves into one count of ticks.
std::uint64_t TicksOf(const FILETIME& time) {
  return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

[[noreturn]] void RaiseReadOnly(const Text& path) {
  Raise(kPermissionDenied, Described(kPermissionDenied, path) + u" (the file is read-only)");
}

// Returns false for a missing path and for a folder, whatever the folder's read-only bit.
bool IsReadOnlyFile(const std::wstring& native) {
  const DWORD attributes = GetFileAttributesW(native.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Owns one Win32 handle and closes it once. A move leaves the source empty (INVALID_HANDLE_VALUE),
// copying is unavailable, and Release hands the handle out without closing it.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { Reset(); }
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }
  HANDLE Release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
  void Reset() {
    if (Valid()) CloseHandle(Release());
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

Handle OpenForReading(const std::wstring& native) {
  // Other programs may keep the file open for reading or writing meanwhile;
  // FILE_FLAG_SEQUENTIAL_SCAN suits reading from start to end.
  return Handle(CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

// Reads one opened file from start to end. SizeHint returns the size OpenInput measured, or 0 when
// that size was unknown or zero.
class Win32InputFile final : public InputFile {
 public:
  Win32InputFile(Handle handle, Text path, std::size_t size_hint)
      : handle_(std::move(handle)), path_(std::move(path)), size_hint_(size_hint) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    // One call reads at most what a DWORD counts.
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(handle_.Get(), buffer, want, &got, nullptr)) {
      const DWORD error = GetLastError();
      // A closed pipe or an end-of-file error reads as 0 bytes, the end of input, instead of
      // raising.
      if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return 0;
      RaiseWithReason(kDeviceIoError, path_, error);
    }
    return got;
  }
  std::size_t SizeHint() const override { return size_hint_; }
  std::optional<FileStamp> Stamp() const override {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle_.Get(), &info)) return std::nullopt;
    const std::int64_t size =
        static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
    const std::int64_t ticks = static_cast<std::int64_t>(TicksOf(info.ftLastWriteTime));
    // Subtracting the offset in ticks (kSecondsFrom1601To1970 × 10000000) and multiplying by 100
    // gives nanoseconds on the Unix time scale. A tick count equal to that offset gives 0.
    return FileStamp{size, (ticks - kSecondsFrom1601To1970 * 10000000) * 100};
  }

 private:
  Handle handle_;
  Text path_;
  std::size_t size_hint_;
};

// Read once per process; when the call fails or returns nothing, the name is "host".
const std::wstring& HostName() {
  static const std::wstring name = [] {
    wchar_t buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(buffer, &size) || size == 0) return std::wstring(L"host");
    return std::wstring(buffer, size);
  }();
  return name;
}

// ".korvalen-HOST-PID-SALT-COUNT.tmp": host and process tell whose leftover it is.
std::wstring UniqueTemporaryName() {
  // The atomic counter keeps the names of one process's threads apart, and the random salt keeps
  // them apart from an earlier process that had the same id.
  static std::atomic<unsigned> counter{0};
  static const unsigned salt = std::random_device{}();
  return L".korvalen-" + HostName() + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(salt) + L"-" + std::to_wstring(counter.fetch_add(1)) + L".tmp";
}

bool ProcessHasEnded(std::uint32_t pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  // No such process; any other refusal (another user's process) counts as running.
  if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  // The process counts as ended only when its exit code can be read and is not STILL_ACTIVE; a
  // failed query keeps the file.
  const bool ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
  CloseHandle(process);
  return ended;
}

// Removes temporaries that an ended process of this host left in `folder` over an hour ago.
void RemoveStaleTemporaries(const std::wstring& folder) {
  std::wstring pattern = folder;
  if (!IsSeparator(pattern.back()) && pattern.back() != L':') pattern += L'\\';
  // Marks where the file name starts in `pattern`; each stale name is written over the wildcard
  // there to form the path to delete.
  const std::size_t name_at = pattern.size();
  pattern += L".korvalen-*.tmp";
  WIN32_FIND_DATAW found;
  HANDLE search =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME now_time;
  GetSystemTimeAsFileTime(&now_time);
  const std::uint64_t now = TicksOf(now_time);
  constexpr std::uint64_t kTicksPerSecond = 10000000;
  do {
    const std::wstring_view name(found.cFileName);
    // A pid of 0 is skipped, as are this process's own temporaries, which may still be in
    // progress.
    const std::uint32_t pid = OwnHostProcessOf(name, std::wstring_view(HostName()));
    if (pid == 0 || pid == GetCurrentProcessId()) continue;
    // Folders and reparse points with a matching name are never removed.
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    const std::uint64_t written = TicksOf(found.ftLastWriteTime);
    // A write time in the future, or one younger than kStaleTemporarySeconds, leaves the file
    // alone. The unsigned difference is taken only when written <= now.
    if (written > now || now - written < kStaleTemporarySeconds * kTicksPerSecond) continue;
    if (!ProcessHasEnded(pid)) continue;
    pattern.replace(name_at, std::wstring::npos, name);
    DeleteFileW(pattern.c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// The first output into a folder clears its stale temporaries, once per process.
void ClearFolderOnce(const std::wstring& folder) {
  static std::mutex mutex;
  static std::set<std::wstring> cleared;
  const std::lock_guard<std::mutex> lock(mutex);
  // insert reports true only the first time a folder string is seen, so each string is swept at
  // most once. The lock keeps parallel outputs from sweeping it twice.
  if (cleared.insert(folder).second) RemoveStaleTemporaries(folder);
}

// The temporary files in progress, one per converting thread, for the console's interrupt
// handler (another thread) to remove.
constinit TemporaryRegistry<wchar_t, 32768> temporaries_in_progress;

void RememberTemporary(const std::wstring& name) { temporaries_in_progress.Remember(name); }

void ForgetTemporary() { temporaries_in_progress.Forget(); }

// Writes a temporary file beside the target; Commit puts it in the target's place in one step,
// so the target is never seen half-written and a failed run leaves the previous result.
class Win32OutputFile final : public OutputFile {
 public:
  Win32OutputFile(Handle handle, std::wstring temporary, std::wstring target, Text path)
      : handle_(std::move(handle)),
        temporary_(std::move(temporary)),
        target_(std::move(target)),
        path_(std::move(path)) {}
  // An uncommitted temporary is closed and deleted, so a failed or abandoned output leaves the
  // target as it was. Either way, the temporary leaves the registry.
  ~Win32OutputFile() override {
    handle_.Reset();
    if (!committed_) DeleteFileW(temporary_.c_str());
    ForgetTemporary();
  }
  Win32OutputFile(const Win32OutputFile&) = delete;
  Win32OutputFile& operator=(const Win32OutputFile&) = delete;

  void Write(std::string_view bytes) override {
    // Writes after Commit are refused. Each WriteFile sends at most 1 GiB, and the loop resends
    // whatever the call did not take.
    if (committed_) Raise(kDeviceIoError, Described(kDeviceIoError, path_) + u" (already closed)");
    while (!bytes.empty()) {
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
      DWORD put = 0;
      if (!WriteFile(handle_.Get(), bytes.data(), want, &put, nullptr)) {
        RaiseWriteFailure(GetLastError(), path_);
      }
      bytes.remove_prefix(put);
    }
  }

  void Commit() override {
    if (committed_) Raise(kDeviceIoError, Described(kDeviceIoError, path_) + u" (already closed)");
    // The handle is closed before the file moves into place, and a failed close is reported as a
    // write failure.
    if (!CloseHandle(handle_.Release())) RaiseWriteFailure(GetLastError(), path_);
    // A target made read-only while we wrote is protected again; the other attributes of the
    // file it replaces pass to the result (not every ReplaceFileW carries them over).
    const DWORD earlier = GetFileAttributesW(target_.c_str());
    if (earlier != INVALID_FILE_ATTRIBUTES && (earlier & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      if ((earlier & FILE_ATTRIBUTE_READONLY) != 0) RaiseReadOnly(path_);
      // Only the hidden, system, archive and not-indexed bits pass over. With none of them, the
      // temporary is set to FILE_ATTRIBUTE_NORMAL, clearing its own bits.
      const DWORD kept = earlier & kKeptAttributes;
      SetFileAttributesW(temporary_.c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL);
    }
    // Replacing keeps the target's own attributes and security, as overwriting it in place
    // would; a target that does not exist (any more) is created by the move.
    bool done = ReplaceFileW(target_.c_str(), temporary_.c_str(), nullptr,
                             REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
    if (!done) {
      const DWORD error = GetLastError();
      // A missing target, or one the system could not remove, falls back to a plain move that
      // replaces any file there; any other error is raised.
      if (error != ERROR_FILE_NOT_FOUND && error != ERROR_UNABLE_TO_REMOVE_REPLACED) {
        RaiseCommitFailure(error);
      }
      // MOVEFILE_WRITE_THROUGH makes the call return only once the move is on disk.
      done = MoveFileExW(temporary_.c_str(), target_.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
      if (!done) RaiseCommitFailure(GetLastError());
    }
    // committed_ makes later Write and Commit calls raise, and it keeps the destructor from
    // deleting.
    committed_ = true;
    ForgetTemporary();
  }

 private:
  [[noreturn]] void RaiseCommitFailure(DWORD error) {
    // Refusals become permission denied; everything else goes through RaiseWriteFailure, which
    // keeps disk full apart.
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
        error == ERROR_UNABLE_TO_REMOVE_REPLACED) {
      Raise(kPermissionDenied, Described(kPermissionDenied, path_));
    }
    RaiseWriteFailure(error, path_);
  }

  Handle handle_;
  std::wstring temporary_;
  std::wstring target_;
  Text path_;
  bool committed_ = false;
};

// Every path passes NativeOf, or its own empty and NUL test, before any system call.
// CanOpenForReading, CanOpenForAttributes and Identity answer false or nullopt on failure. The
// other calls raise, with the error number chosen from the system's error code.
class Win32FileSystemImpl final : public FileSystem {
 public:
  int Attributes(const Text& path) override {
    const DWORD attributes = GetFileAttributesW(NativeOf(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) RaiseLookupFailure(GetLastError(), path);
    return Known(attributes);
  }

  std::vector<DirectoryEntry> List(const Text& folder) override {
    std::wstring pattern = NativeOf(folder);
    if (!IsSeparator(pattern.back()) && pattern.back() != L':') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found;
    // FindExInfoBasic skips the short 8.3 names and FIND_FIRST_EX_LARGE_FETCH asks for larger
    // batches; both only speed up the listing.
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    std::vector<DirectoryEntry> entries;
    if (search == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND) return entries;  // an empty drive root
      RaiseFolderFailure(error, folder);
    }
    do {
      const std::wstring_view name = found.cFileName;
      // The folder's own . and .. entries are not listed.
      if (name == L"." || name == L"..") continue;
      entries.push_back({TextOf(name), Known(found.dwFileAttributes)});
    } while (FindNextFileW(search, &found));
    // The error is read before FindClose can change it; ERROR_NO_MORE_FILES marks the normal end
    // of the listing.
    const DWORD error = GetLastError();
    FindClose(search);
    if (error != ERROR_NO_MORE_FILES) RaiseFolderFailure(error, folder);
    return entries;
  }

  bool CanOpenForReading(const Text& path) override {
    // Any handle kept by an earlier test is closed first, so a false answer never leaves one
    // behind. A true answer keeps this file's handle for OpenInput to take.
    opened_.Forget();
    if (path.empty() || path.find(u'\0') != Text::npos) return false;
    std::wstring native = ExtendedPath(path);
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return false;
    }
    Handle handle = OpenForReading(native);
    // Devices and pipes, such as CON, open but are not FILE_TYPE_DISK, so they are not accepted as
    // input.
    if (!handle.Valid() || GetFileType(handle.Get()) != FILE_TYPE_DISK) return false;
    opened_.Keep(std::move(native), std::move(handle));
    return true;
  }

  bool CanOpenForAttributes(const Text& path) override {
    if (path.empty() || path.find(u'\0') != Text::npos) return false;
    // No access rights: opens whatever this user may not read, and never a folder.
    Handle handle(CreateFileW(ExtendedPath(path).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr));
    return handle.Valid() && GetFileType(handle.Get()) == FILE_TYPE_DISK;
  }

  std::int64_t ModificationTime(const Text& path) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(NativeOf(path).c_str(), GetFileExInfoStandard, &data)) {
      RaiseLookupFailure(GetLastError(), path);
    }
    const std::uint64_t ticks = TicksOf(data.ftLastWriteTime);
    // Whole seconds of Unix time, at 10000000 ticks a second, less the 11644473600 seconds between
    // the two origins; 116444736000000000 ticks give 0.
    return static_cast<std::int64_t>(ticks / 10000000) - kSecondsFrom1601To1970;
  }

  std::optional<FileIdentity> Identity(const Text& path) override {
    if (path.empty() || path.find(u'\0') != Text::npos) return std::nullopt;
    // No access rights and backup semantics: folders open too, and nothing is refused for
    // lack of permission to read.
    Handle handle(CreateFileW(ExtendedPath(path).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle.Valid() || !GetFileInformationByHandle(handle.Get(), &info)) return std::nullopt;
    // The volume serial number and the 64-bit file index together name the file itself, so two
    // paths to one file give equal identities.
    return FileIdentity{info.dwVolumeSerialNumber,
                        (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  }

  std::unique_ptr<InputFile> OpenInput(const Text& path) override {
    const std::wstring native = NativeOf(path);
    // The handle CanOpenForReading kept is used only when it was opened for this exact native
    // path. Otherwise Take closes it, and the file is opened now.
    Handle handle = opened_.Take(native);
    if (!handle.Valid()) {
      const DWORD attributes = GetFileAttributesW(native.c_str());
      // A folder is reported as such before opening; without backup semantics the open would only
      // fail as a refused access.
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        Raise(kFileNotFound, Described(kFileNotFound, path) + u" (it is a folder)");
      }
      handle = OpenForReading(native);
      if (!handle.Valid()) RaiseLookupFailure(GetLastError(), path);
    }
    if (GetFileType(handle.Get()) != FILE_TYPE_DISK) {
      Raise(kFileNotFound, Described(kFileNotFound, path) + u" (it is not a regular file)");
    }
    LARGE_INTEGER size{};
    // The size hint is 0 when the size cannot be read, is zero, or does not fit size_t.
    const bool known = GetFileSizeEx(handle.Get(), &size) && size.QuadPart > 0;
    const std::size_t size_hint = known && static_cast<std::uint64_t>(size.QuadPart) <= SIZE_MAX
                                      ? static_cast<std::size_t>(size.QuadPart)
                                      : 0;
    return std::make_unique<Win32InputFile>(std::move(handle), path, size_hint);
  }

  void CreateFolder(const Text& path) override { MakeFolder(NativeOf(path), path); }

  std::unique_ptr<OutputFile> CreateOutput(const Text& path) override {
    const std::wstring native = NativeOf(path);
    const DWORD attributes = GetFileAttributesW(native.c_str());
    // An existing folder is never replaced by a file.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      Raise(kPermissionDenied, Described(kPermissionDenied, path) + u" (it is a folder)");
    }
    // Checked here before any writing; Commit checks again.
    if (IsReadOnlyFile(native)) RaiseReadOnly(path);
    // The temporary name never carries the target's, so a name too long is refused here.
    if (LastNameLength(native) > kLongestName) {
      RaiseWithReason(kPathNotFound, path, ERROR_FILENAME_EXCED_RANGE);
    }
    const std::wstring folder = FolderOf(native);
    // The folder's stale temporaries are swept before this process makes its first temporary
    // there.
    ClearFolderOnce(folder);
    while (true) {
      std::wstring temporary = folder;
      if (!IsSeparator(temporary.back()) && temporary.back() != L':') temporary += L'\\';
      temporary += UniqueTemporaryName();
      // Shared for deletion only, so that the interrupt handler can remove it while open.
      Handle handle(CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                                nullptr));
      if (handle.Valid()) {
        RememberTemporary(temporary);
        return std::make_unique<Win32OutputFile>(std::move(handle), std::move(temporary), native,
                                                 path);
      }
      const DWORD error = GetLastError();
      // CREATE_NEW refuses an existing name, so the loop tries again with the next counter value.
      if (error == ERROR_FILE_EXISTS) continue;
      if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) {
        RaiseWithReason(kDiskFull, path, error);
      }
      // File not found while creating means a folder on the way is missing, so it is reported as
      // path not found.
      RaiseLookupFailure(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error, path);
    }
  }

 private:
  // The folder itself first: its parents are made only when one is missing.
  static void MakeFolder(std::wstring native, const Text& path) {
    while (native.size() > 1 && IsSeparator(native.back())) native.pop_back();
    // Trailing separators are dropped first, keeping at least one unit. With ERROR_PATH_NOT_FOUND,
    // the parent is made first, recursively, and the folder is tried again: for C:\a\b with no
    // C:\a, C:\a is made, then C:\a\b.
    if (CreateDirectoryW(native.c_str(), nullptr)) return;
    DWORD error = GetLastError();
    // An existing folder counts as success; an existing file of that name is an error.
    if (error == ERROR_ALREADY_EXISTS) {
      const DWORD attributes = GetFileAttributesW(native.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return;
      }
      Raise(kPathNotFound, Described(kPathNotFound, path) + u" (a file of that name is there)");
    }
    const std::wstring parent = FolderOf(native);
    // Recursion stops when no shorter parent remains, as for a bare name whose parent is "." of
    // the same length. Any error other than a missing path is raised at once.
    if (error != ERROR_PATH_NOT_FOUND || parent.size() >= native.size()) {
      RaiseFolderFailure(error, path);
    }
    MakeFolder(parent, path);
    if (!CreateDirectoryW(native.c_str(), nullptr)) {
      error = GetLastError();
      // ALREADY_EXISTS here means the folder was made in between, which counts as success.
      if (error != ERROR_ALREADY_EXISTS) RaiseFolderFailure(error, path);
    }
  }

  [[noreturn]] static void RaiseFolderFailure(DWORD error, const Text& folder) {
    // A folder that cannot be found always counts as path not found, never as file not found.
    RaiseLookupFailure(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error, folder);
  }

  // The file the last open test opened, handed to the open that follows it. Parallel
  // conversions share it: a handle another thread kept is simply not found.
  class LastOpened {
   public:
    void Keep(std::wstring native, Handle handle) {
      const std::lock_guard<std::mutex> lock(mutex_);
      native_ = std::move(native);
      handle_ = std::move(handle);
    }
    Handle Take(const std::wstring& native) {
      const std::lock_guard<std::mutex> lock(mutex_);
      // A handle kept for another path is closed rather than kept, so at most one open test's
      // handle waits at a time.
      if (!handle_.Valid() || native != native_) {
        handle_.Reset();
        return Handle();
      }
      // Moving out leaves handle_ empty, so a kept handle is handed over at most once.
      return std::move(handle_);
    }
    void Forget() {
      const std::lock_guard<std::mutex> lock(mutex_);
      handle_.Reset();
    }

   private:
    std::mutex mutex_;
    std::wstring native_;
    Handle handle_;
  };

  LastOpened opened_;
};

}  // namespace

// One instance for the process, created on first call and shared by every thread; that is why
// LastOpened and ClearFolderOnce lock.
FileSystem& NativeFileSystem() {
  static Win32FileSystemImpl file_system;
  return file_system;
}

void RemoveTemporaryInProgress() noexcept {
  // Deletes each name still registered, ignoring failures; as noexcept, it never throws into its
  // caller.
  temporaries_in_progress.ForEach([](const wchar_t* name) { DeleteFileW(name); });
}

}  // namespace korvalen
