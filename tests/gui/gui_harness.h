// A started window with fake dialogs, shell, clock and random, and a settings store of the
// test's choice; the executable's folder is an empty temp folder unless a test fills it.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "gui/fake_message_boxes.h"
#include "gui/main_session.h"
#include "gui/qt_text.h"
#include "support/fake_clock.h"
#include "support/fake_file_dialog.h"
#include "support/fake_folder_browser.h"
#include "support/fake_random.h"
#include "support/fake_shell.h"
#include "support/memory_settings_store.h"

namespace korvalen {

// The desktop folder the start-up default of Text1 comes from: $HOME/Desktop/.
inline DesktopLookup DesktopUnder(const QString& home) {
  const std::string home_bytes = home.toStdString();
  return DesktopLookup{
      [home_bytes](const std::string& name) -> std::optional<std::string> {
        if (name == "HOME") return home_bytes;
        return std::nullopt;
      },
      [](const std::string&) -> std::optional<std::string> { return std::nullopt; }};
}

class GuiHarness {
 public:
  explicit GuiHarness(SettingsStore* settings = nullptr)
      : settings_(settings != nullptr ? *settings : memory_settings) {
    QDir(home.path()).mkdir(QStringLiteral("Desktop"));
  }

  // Creates the window and runs start-up; the window is shown afterwards, with the paths of a
  // command line dropped on its list.
  MainSession& Start(const std::vector<Text>& command_line_paths = {}) {
    session_ = std::make_unique<MainSession>(
        messages,
        MainFormServices{NativeFileSystem(), settings_, file_dialog, folder_browser, shell, clock,
                         random, DesktopUnder(home.path()), ToText(executable_folder.path())});
    session_->Start(command_line_paths);
    return *session_;
  }
  void Stop() { session_.reset(); }

  MainWindow& window() { return session_->window(); }
  template <class Control>
  Control* Find(const char* name) {
    return window().findChild<Control*>(QString::fromLatin1(name));
  }
  QTreeWidget* List() { return Find<QTreeWidget>("ListView1"); }
  QStringList Rows() {
    QStringList rows;
    for (int i = 0; i < List()->topLevelItemCount(); ++i) rows << List()->topLevelItem(i)->text(0);
    return rows;
  }

  // A file below `folder` with `content`; its whole path.
  static QString Write(const QTemporaryDir& folder, const QString& relative,
                       const QByteArray& content = "{}") {
    const QString path = folder.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
  }

  QTemporaryDir executable_folder;
  QTemporaryDir home;
  MemorySettingsStore memory_settings;
  FakeMessageBoxes messages;
  FakeFileDialog file_dialog;
  FakeFolderBrowser folder_browser;
  FakeShell shell;
  FakeClock clock{36000.0, 0.05};  // the half-second pause takes ten readings
  FakeRandom random{0.5};          // never the one start-up in a hundred

 private:
  SettingsStore& settings_;
  std::unique_ptr<MainSession> session_;
};

}  // namespace korvalen
