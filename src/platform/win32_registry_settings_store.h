// The settings store on Windows: string values in the per-user registry, under the branch the
// runtime's own settings functions use, HKEY_CURRENT_USER\Software\VB and VBA Program
// Settings\<application>\<section>, so the values stay where earlier releases kept them.
#pragma once

#include "platform/settings_store.h"

namespace korvalen {

inline constexpr TextView kRegistrySettingsBranch = u"Software\\VB and VBA Program Settings";

class RegistrySettingsStore final : public SettingsStore {
 public:
  // `branch` is below HKEY_CURRENT_USER; tests give one of their own.
  explicit RegistrySettingsStore(TextView branch = kRegistrySettingsBranch,
                                 TextView application = kSettingsApplication,
                                 TextView section = kSettingsSection);

  Text ReadSetting(const Text& key, const Text& default_value) override;
  // RuntimeError 70 when the key cannot be created or written.
  void WriteSetting(const Text& key, const Text& value) override;

  const Text& KeyPath() const { return key_path_; }

 private:
  Text key_path_;
};

}  // namespace korvalen
