// A settings store whose failed writes never stop the handler that writes: the first failure
// of a run is shown as a standard error report, later ones are passed over silently.
#pragma once

#include "platform/error_trap.h"
#include "platform/settings_store.h"

namespace korvalen {

inline constexpr TextView kWriteSettingLocation = u"in Tindrel2021/08/31.Main.WriteSetting ";
inline constexpr int kWriteSettingLabel = 100;

class ReportingSettingsStore final : public SettingsStore {
 public:
  ReportingSettingsStore(SettingsStore& store, ErrorReporter& reporter)
      : store_(store), reporter_(reporter) {}

  Text ReadSetting(const Text& key, const Text& default_value) override;
  // Never throws RuntimeError.
  void WriteSetting(const Text& key, const Text& value) override;

 private:
  SettingsStore& store_;
  ErrorReporter& reporter_;
  bool failure_reported_ = false;
};

}  // namespace korvalen
