// A settings store held in memory, for tests that must not touch the user's settings.
#pragma once

#include <map>
#include <optional>

#include "platform/runtime_error.h"
#include "platform/settings_store.h"

namespace korvalen {

class MemorySettingsStore : public SettingsStore {
 public:
  Text ReadSetting(const Text& key, const Text& default_value) override {
    const auto found = values.find(key);
    return found == values.end() ? default_value : found->second;
  }
  void WriteSetting(const Text& key, const Text& value) override {
    if (write_failure) throw *write_failure;
    values[key] = value;
    ++writes;
  }

  std::map<Text, Text> values;
  int writes = 0;
  // When set, every write throws it and stores nothing.
  std::optional<RuntimeError> write_failure;
};

}  // namespace korvalen
