/*
 * Wraps another settings store: reads go straight through, and a write failure is caught, shown
 * once with the key added to its description, and then swallowed.
 */
#include "app/reporting_settings_store.h"

namespace korvalen {

Text ReportingSettingsStore::ReadSetting(const Text& key, const Text& default_value) {
  return store_.ReadSetting(key, default_value);
}

void ReportingSettingsStore::WriteSetting(const Text& key, const Text& value) {
  try {
    store_.WriteSetting(key, value);
  } catch (const RuntimeError& error) {
    // The flag is set before the report is shown, so every later failure stays silent.
    if (failure_reported_) return;
    failure_reported_ = true;
    const RuntimeError shown{
        error.number, u"The setting \"" + key +
                          u"\" could not be saved, and later changes may not be saved either: " +
                          error.description};
    reporter_.ShowErrorReport(FormatErrorReport(shown, kWriteSettingLocation, kWriteSettingLabel));
  }
}

}  // namespace korvalen
