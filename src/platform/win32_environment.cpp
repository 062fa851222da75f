/*
 * Reads environment variables through the wide Win32 calls, taking names and returning values as
 * UTF-8. Also makes a new, uniquely named folder under the system's temporary directory.
 */
#include <windows.h>

#include <filesystem>
#include <random>
#include <system_error>

#include "platform/environment.h"
#include "platform/win32_text.h"

namespace korvalen {

std::optional<std::string> EnvironmentVariable(const std::string& name) {
  const std::wstring wide_name = WideOf(TextFromUtf8Lossy(name));
  // The size includes the closing null; an empty value reports 0 with no error set.
  SetLastError(ERROR_SUCCESS);
  const DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (size == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
  // A length of 0, or one that no longer fits because the value changed between the two calls, is
  // reported as unset.
  if (length == 0 || length >= size) return std::nullopt;
  value.resize(length);
  return Utf8FromText(TextOf(value));
}

std::optional<std::string> CreateTemporaryFolder() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return std::nullopt;
  // The name is ours once the creation succeeds.
  std::random_device random;
  // create_directory returns false when the name exists or cannot be made, and each of the 100
  // attempts draws a new random number.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path folder = base / ("korvalen-" + std::to_string(random()));
    if (std::filesystem::create_directory(folder, error)) {
      const std::u8string text = folder.u8string();
      // The path's UTF-8 bytes are copied unchanged into a std::string.
      return std::string(text.begin(), text.end());
    }
  }
  return std::nullopt;
}

}  // namespace korvalen
