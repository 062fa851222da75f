// The per-user settings store: text values under application "Veltrane", section "Korvalen".
#pragma once

#include "platform/text.h"

namespace korvalen {

inline constexpr TextView kSettingsApplication = u"Veltrane";
inline constexpr TextView kSettingsSection = u"Korvalen";

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The stored text, or `default_value` only when the key does not exist.
  virtual Text ReadSetting(const Text& key, const Text& default_value) = 0;
  // Creates the key or replaces its value; throws RuntimeError when the store cannot be written.
  virtual void WriteSetting(const Text& key, const Text& value) = 0;
};

}  // namespace korvalen
