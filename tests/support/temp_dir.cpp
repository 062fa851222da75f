/*
 * Creates a uniquely named folder under the system temp folder when constructed and deletes the
 * whole tree when destroyed, first giving back the permissions the removal needs. The folder is
 * kept as native bytes (UTF-8 on Windows), and every filesystem call goes through PathOf. Every
 * path handed to the product goes through TextFromNativeName. Native joins a relative name onto
 * the folder, and the file, folder, existence and listing helpers all build on it. Problems are
 * reported to the running gtest test through ADD_FAILURE or EXPECT rather than thrown.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/native_name.h"

#ifdef _WIN32
#include <random>

#include "platform/win32_text.h"
#endif

namespace korvalen {
namespace fs = std::filesystem;

namespace {

// The native path of UTF-8 bytes: Windows' narrow calls would read them in the ANSI code page.
fs::path PathOf(const std::string& native) {
#ifdef _WIN32
  // The bytes become Text and then a wide string, so fs::path takes them without any
  // narrow-to-wide conversion.
  return fs::path(WideOf(TextFromUtf8Lossy(native)));
#else
  return fs::path(native);
#endif
}

}  // namespace

#ifdef _WIN32
TempDir::TempDir() {
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  std::random_device random;
  // create_directory returns false when the random name already exists, so up to 100 names are
  // tried before the test is failed.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = base / ("korvalen-test-" + std::to_string(random()));
    if (fs::create_directory(folder, error)) {
      // native_ keeps the UTF-8 bytes of the wide path, which is the form PathOf expects back.
      native_ = Utf8FromText(TextOf(folder.wstring()));
      return;
    }
  }
  ADD_FAILURE() << "cannot create a temporary folder in " << base.string();
}

TempDir::~TempDir() {
  std::error_code error;
  // A test may have made files read-only; the removal needs them writable.
  for (auto it = fs::recursive_directory_iterator(PathOf(native_), error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, error);
  }
  // The error_code overloads keep the destructor from throwing.
  fs::remove_all(PathOf(native_), error);
}
#else
TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // TMPDIR is used only when it is set and non-empty; otherwise the folder goes under /tmp.
  std::string pattern = (base != nullptr && *base != '\0') ? base : "/tmp";
  pattern += "/korvalen-test-XXXXXX";
  // mkdtemp rewrites the six X's in place, so it needs a writable, NUL-terminated copy of the
  // pattern.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
  }
  native_ = buffer.data();
}

TempDir::~TempDir() {
  std::error_code error;
  // A test may have taken away permissions; give them back so the removal can go in.
  for (auto it = fs::recursive_directory_iterator(native_, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    // Only real folders get 0700, because a folder without write or search permission blocks
    // deleting its entries, while a file needs no permission of its own to be unlinked. Symlinks
    // are skipped so that chmod does not follow them out of the tree.
    if (it->is_directory(error) && !it->is_symlink(error)) {
      chmod(it->path().c_str(), 0700);
    }
  }
  // The iterator does not visit the root itself, so the root gets its permissions back here.
  chmod(native_.c_str(), 0700);
  fs::remove_all(native_, error);
}
#endif

Text TempDir::path() const { return TextFromNativeName(native_); }

std::string TempDir::Native(std::string_view relative) const {
#ifdef _WIN32
  // Forward slashes become backslashes, so "a/b.txt" turns into the folder, "\a\b.txt". An empty
  // relative gives the folder itself with no trailing separator.
  std::string joined = native_ + "\\" + std::string(relative);
  std::replace(joined.begin(), joined.end(), '/', '\\');
  return relative.empty() ? native_ : joined;
#else
  return relative.empty() ? native_ : native_ + "/" + std::string(relative);
#endif
}

Text TempDir::Path(std::string_view relative) const { return TextFromNativeName(Native(relative)); }

Text TempDir::WriteFile(std::string_view relative, std::string_view bytes) const {
  const std::string target = Native(relative);
  std::error_code error;
  // A failure here is not checked, because WriteBytes fails the test if the file itself cannot be
  // written.
  fs::create_directories(PathOf(target).parent_path(), error);
  WriteBytes(target, bytes);
  return TextFromNativeName(target);
}

Text TempDir::MakeFolder(std::string_view relative) const {
  const std::string target = Native(relative);
  std::error_code error;
  fs::create_directories(PathOf(target), error);
  EXPECT_FALSE(error) << "cannot create " << target << ": " << error.message();
  return TextFromNativeName(target);
}

std::string TempDir::ReadFile(std::string_view relative) const {
  return ReadBytes(Native(relative));
}

bool TempDir::Exists(std::string_view relative) const {
#ifdef _WIN32
  std::error_code error;
  // symlink_status, like lstat below, counts a dangling link as existing.
  return fs::exists(fs::symlink_status(PathOf(Native(relative)), error));
#else
  struct stat info;
  return lstat(Native(relative).c_str(), &info) == 0;
#endif
}

std::vector<std::string> TempDir::Names(std::string_view relative) const {
  std::vector<std::string> names;
  std::error_code error;
  // If the folder cannot be opened, the error_code form gives an empty iteration and so an empty
  // list.
  for (const auto& entry : fs::directory_iterator(PathOf(Native(relative)), error)) {
#ifdef _WIN32
    names.push_back(Utf8FromText(TextOf(entry.path().filename().wstring())));
#else
    names.push_back(entry.path().filename().string());
#endif
  }
  // Directory order is unspecified, so the names are sorted to let tests compare exact lists.
  std::sort(names.begin(), names.end());
  return names;
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  // Binary mode stops newline translation, and trunc replaces any existing file.
  std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(out.good()) << "cannot write " << path;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(PathOf(path), std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  // If the file cannot be opened, the expectation fails and an empty string is returned.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace korvalen
