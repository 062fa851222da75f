/*
 * Converts between Text and the wchar_t strings the wide Win32 calls take, puts long paths in the
 * extended "\\?\" form, formats system error codes, and converts Text to and from code-page bytes.
 * Each code-page conversion calls the system twice: once to size the output and once to fill it.
 */
#include "platform/win32_text.h"

#include <windows.h>

namespace korvalen {

// A unit-for-unit copy: both types hold UTF-16, so surrogate pairs pass through unchanged.
std::wstring WideOf(TextView text) { return std::wstring(text.begin(), text.end()); }

Text TextOf(std::wstring_view wide) { return Text(wide.begin(), wide.end()); }

std::wstring ExtendedPath(const Text& path) {
  std::wstring wide = WideOf(path);
  // Room for a temporary file's name beside a target that is itself below the limit.
  constexpr std::size_t kShort = 200;
  if (wide.size() < kShort || wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\")) {
    return wide;
  }
  // With no buffer the call returns the length needed, NUL included; zero means failure, and the
  // path is then left as given.
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  // A second result not below size means the path did not fit the buffer, so the input is returned
  // untouched.
  if (length == 0 || length >= size) return wide;
  full.resize(length);
  // A UNC path such as \\server\share\f becomes \\?\UNC\server\share\f, losing its two leading
  // backslashes.
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

Text SystemMessage(unsigned long error) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // Falls back to "system error " and the decimal code when the system has no text for it.
  Text message = length > 0 ? TextOf(std::wstring_view(buffer, length))
                            : u"system error " + NumberText(static_cast<std::int64_t>(error));
  if (buffer != nullptr) LocalFree(buffer);
  // Trims trailing line breaks, spaces and periods, so the message can sit inside a sentence.
  while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r' ||
                              message.back() == u' ' || message.back() == u'.')) {
    message.pop_back();
  }
  return message;
}

std::string BytesInCodePage(TextView text, unsigned code_page) {
  if (text.empty()) return {};
  const std::wstring wide = WideOf(text);
  const int size = WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  // A failed sizing call returns 0, which leaves an empty result rather than a negative length.
  std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(),
                        size, nullptr, nullptr);
  }
  return bytes;
}

Text TextFromCodePage(std::string_view bytes, unsigned code_page) {
  if (bytes.empty()) return {};
  const int size =
      MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) {
    MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                        size);
  }
  return TextOf(wide);
}

}  // namespace korvalen
