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

// A key with the default its readers pass, so both are named in one place.
struct SettingKey {
  TextView key;
  TextView default_value;
};

inline Text ReadSetting(SettingsStore& store, const SettingKey& setting) {
  return store.ReadSetting(Text(setting.key), Text(setting.default_value));
}

inline Text ReadSetting(SettingsStore& store, const SettingKey& setting,
                        const Text& default_value) {
  return store.ReadSetting(Text(setting.key), default_value);
}

inline void WriteSetting(SettingsStore& store, const SettingKey& setting, const Text& value) {
  store.WriteSetting(Text(setting.key), value);
}

}  // namespace korvalen
