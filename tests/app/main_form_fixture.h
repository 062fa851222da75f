// A MainForm over a recording window, an in-memory settings store and real temp folders: the
// executable's folder is a fresh TempDir, the desktop is /home/ann/Desktop.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "support/fake_clock.h"
#include "support/fake_file_dialog.h"
#include "support/fake_folder_browser.h"
#include "support/fake_form_view.h"
#include "support/fake_random.h"
#include "support/fake_shell.h"
#include "support/fault_file_system.h"
#include "support/memory_settings_store.h"
#include "support/native_path.h"
#include "support/temp_dir.h"

namespace korvalen {

// Puts every write into the window's log, so the order of writes and control changes shows.
class LoggingSettingsStore : public SettingsStore {
 public:
  LoggingSettingsStore(MemorySettingsStore& store, std::vector<std::string>& log)
      : store_(store), log_(log) {}
  Text ReadSetting(const Text& key, const Text& default_value) override {
    return store_.ReadSetting(key, default_value);
  }
  void WriteSetting(const Text& key, const Text& value) override {
    log_.push_back("write " + Utf8FromText(key) + "=" + Utf8FromText(value));
    store_.WriteSetting(key, value);
  }

 private:
  MemorySettingsStore& store_;
  std::vector<std::string>& log_;
};

// "in ... at line N": the part of a standard error report between its two line breaks.
inline std::string WhereOf(const Text& report) {
  const std::size_t start = report.find(u"\r\n");
  const std::size_t end = report.find(u"\r\r");
  if (start == Text::npos || end == Text::npos) return "(not a report)";
  return Utf8FromText(report.substr(start + 2, end - start - 2));
}

class MainFormTest : public ::testing::Test {
 protected:
  MainForm& Form() {
    if (!form_) {
      form_ =
          std::make_unique<MainForm>(view, MainFormServices{fs, store, dialog, browser, shell,
                                                            clock, random, Desktop(), exe.path()});
    }
    return *form_;
  }

  // A second run over the same store, with a window in its designed state.
  MainForm& Restart() {
    form_.reset();
    view = FakeFormView{};
    return Form();
  }

  DesktopLookup Desktop() {
    return DesktopLookup{
        [this](const std::string& name) -> std::optional<std::string> {
          const auto found = environment.find(name);
          if (found == environment.end()) return std::nullopt;
          return found->second;
        },
        [](const std::string&) -> std::optional<std::string> { return std::nullopt; }};
  }

  Text Exe(std::string_view relative) const {
    return exe.path() + WithNativeSeparators(TextFromAscii(relative));
  }

  // The list's entries in order, as the window shows them.
  std::vector<Text> Entries() {
    std::vector<Text> entries;
    for (int i = 1; i <= Form().file_list().EntryCount(); ++i) {
      entries.push_back(Form().file_list().EntryText(i));
    }
    return entries;
  }

  TempDir exe;
  FakeFormView view;
  MemorySettingsStore memory;
  LoggingSettingsStore store{memory, view.log};
  FakeFileDialog dialog;
  FakeFolderBrowser browser;
  FakeShell shell;
  FakeClock clock{3600.25, 0.01};
  FakeRandom random{0.5};
  FaultFileSystem fs;
  std::map<std::string, std::string> environment{{"HOME", "/home/ann"}};

 private:
  std::unique_ptr<MainForm> form_;
};

}  // namespace korvalen
