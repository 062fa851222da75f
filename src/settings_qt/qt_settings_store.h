// The real settings store: an INI file "Veltrane.ini" in the user's configuration folder
// ($XDG_CONFIG_HOME, default ~/.config), keys in the group "Korvalen".
#pragma once

#include <QString>
#include <memory>

#include "platform/settings_store.h"

class QSettings;

namespace korvalen {

class QtSettingsStore final : public SettingsStore {
 public:
  // The user's own file.
  QtSettingsStore();
  // An INI file at a path of the caller's choice.
  explicit QtSettingsStore(const QString& ini_file);
  ~QtSettingsStore() override;

  Text ReadSetting(const Text& key, const Text& default_value) override;
  // Written through to the file at once (a temporary file renamed over the old one, so a
  // crash leaves the previous file whole); RuntimeError 70 when the file cannot be written.
  void WriteSetting(const Text& key, const Text& value) override;

  QString FileName() const;

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace korvalen
