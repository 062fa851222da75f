#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/native_name.h"

namespace korvalen {
namespace fs = std::filesystem;

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = (base != nullptr && *base != '\0') ? base : "/tmp";
  pattern += "/korvalen-test-XXXXXX";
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
    if (it->is_directory(error) && !it->is_symlink(error)) {
      chmod(it->path().c_str(), 0700);
    }
  }
  chmod(native_.c_str(), 0700);
  fs::remove_all(native_, error);
}

Text TempDir::path() const { return TextFromNativeName(native_); }

std::string TempDir::Native(std::string_view relative) const {
  return relative.empty() ? native_ : native_ + "/" + std::string(relative);
}

Text TempDir::Path(std::string_view relative) const { return TextFromNativeName(Native(relative)); }

Text TempDir::WriteFile(std::string_view relative, std::string_view bytes) const {
  const std::string target = Native(relative);
  std::error_code error;
  fs::create_directories(fs::path(target).parent_path(), error);
  WriteBytes(target, bytes);
  return TextFromNativeName(target);
}

Text TempDir::MakeFolder(std::string_view relative) const {
  const std::string target = Native(relative);
  std::error_code error;
  fs::create_directories(target, error);
  EXPECT_FALSE(error) << "cannot create " << target << ": " << error.message();
  return TextFromNativeName(target);
}

std::string TempDir::ReadFile(std::string_view relative) const {
  return ReadBytes(Native(relative));
}

bool TempDir::Exists(std::string_view relative) const {
  struct stat info;
  return lstat(Native(relative).c_str(), &info) == 0;
}

std::vector<std::string> TempDir::Names(std::string_view relative) const {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(Native(relative), error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(out.good()) << "cannot write " << path;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace korvalen
