// The calls that both systems answer alike through std::filesystem.
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/native_name.h"
#include "platform/utf8_path.h"

namespace korvalen {
std::filesystem::path PathOfUtf8(const std::string& path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string Utf8OfPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::optional<std::uint64_t> FileSizeOf(const Text& path) {
  std::error_code error;
  const std::uintmax_t size =
      std::filesystem::file_size(PathOfUtf8(NativeNameFromText(path)), error);
  if (error) return std::nullopt;
  return static_cast<std::uint64_t>(size);
}

void RemoveTemporaryFolder(const std::string& path) noexcept {
  if (path.empty()) return;
  try {
    std::error_code ignored;
    std::filesystem::remove_all(PathOfUtf8(path), ignored);
  } catch (...) {
    // Building the path may allocate; a folder left behind is the worst outcome.
  }
}

}  // namespace korvalen
