/*
 * Reads and writes string settings under HKEY_CURRENT_USER, at a key path fixed at construction as
 * branch\application\section. Reading asks for the value's size first, then reads into a buffer of
 * that size, and retries when the value grew in between; any failure returns the caller's default.
 * Writing creates the key if needed and stores a REG_SZ. It raises kPermissionDenied with the
 * system's message when creating the key or writing the value fails.
 */
#include "platform/win32_registry_settings_store.h"

#include <windows.h>

#include "platform/runtime_error.h"
#include "platform/win32_text.h"

namespace korvalen {

RegistrySettingsStore::RegistrySettingsStore(TextView branch, TextView application,
                                             TextView section)
    : key_path_(Text(branch) + u"\\" + Text(application) + u"\\" + Text(section)) {}

Text RegistrySettingsStore::ReadSetting(const Text& key, const Text& default_value) {
  const std::wstring path = WideOf(key_path_);
  const std::wstring name = WideOf(key);
  DWORD bytes = 0;
  // RRF_RT_REG_SZ: a value of another type counts as missing, as the runtime's read has it.
  if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr,
                   &bytes) != ERROR_SUCCESS) {
    return default_value;
  }
  while (true) {
    // Room for one wchar_t beyond the reported size, for the terminator RegGetValueW may add.
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name.c_str(),
                                        RRF_RT_REG_SZ, nullptr, value.data(), &size);
    if (status == ERROR_MORE_DATA) {
      bytes = size;  // changed between the two reads
      continue;
    }
    if (status != ERROR_SUCCESS) return default_value;
    // size now holds the bytes actually written, terminator included, so the string is cut to that
    // length and its trailing NULs are dropped below.
    value.resize(size / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0') value.pop_back();
    return TextOf(value);
  }
}

void RegistrySettingsStore::WriteSetting(const Text& key, const Text& value) {
  HKEY section = nullptr;
  LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, WideOf(key_path_).c_str(), 0, nullptr, 0,
                                   KEY_SET_VALUE, nullptr, &section, nullptr);
  if (status == ERROR_SUCCESS) {
    const std::wstring data = WideOf(value);
    // The byte count includes the terminating NUL that REG_SZ data carries.
    status = RegSetValueExW(section, WideOf(key).c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(data.c_str()),
                            static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(section);
  }
  if (status != ERROR_SUCCESS) {
    // The message names the full path down to the value name, then the system's text for the
    // status in parentheses.
    Raise(kPermissionDenied, StandardDescription(kPermissionDenied) + u": HKEY_CURRENT_USER\\" +
                                 key_path_ + u"\\" + key + u" (" +
                                 SystemMessage(static_cast<unsigned long>(status)) + u")");
  }
}

}  // namespace korvalen
