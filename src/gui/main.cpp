// korvalen: the desktop window over MainForm.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <vector>

#include "convert/paths.h"
#include "gui/main_session.h"
#include "gui/message_boxes.h"
#include "gui/qt_file_dialog.h"
#include "gui/qt_folder_browser.h"
#include "gui/qt_shell.h"
#include "gui/qt_text.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "settings_qt/qt_settings_store.h"

namespace {

// For screenshots and demonstrations only: paths in KORVALEN_TEST_DROP (":"-separated) are
// dropped on the list once the window is up, as a file manager would.
std::vector<korvalen::Text> TestDropPaths() {
  const QString paths = qEnvironmentVariable("KORVALEN_TEST_DROP");
  if (paths.isEmpty()) return {};
  return korvalen::ToTexts(paths.split(QDir::listSeparator(), Qt::SkipEmptyParts));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Korvalen"));

  korvalen::QtMessageBoxes messages;
  korvalen::QtFileDialog file_dialog;
  korvalen::QtFolderBrowser folder_browser;
  korvalen::QtShell shell;
  korvalen::QtSettingsStore settings;
  korvalen::MainSession session(
      messages,
      korvalen::MainFormServices{korvalen::NativeFileSystem(), settings, file_dialog,
                                 folder_browser, shell, korvalen::SystemClock(),
                                 korvalen::SystemRandom(), korvalen::SystemDesktopLookup(),
                                 korvalen::ToText(QApplication::applicationDirPath())});
  messages.SetParent(&session.window());
  file_dialog.SetParent(&session.window());
  folder_browser.SetParent(&session.window());

  session.Start();
  if (const std::vector<korvalen::Text> dropped = TestDropPaths(); !dropped.empty()) {
    session.form().ListView1_OLEDragDrop(dropped);
  }
  if (session.window().ended()) return 0;
  return app.exec();
}
