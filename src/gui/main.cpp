// korvalen: the desktop window over MainForm.
#include <QApplication>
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
#include "platform/native_name.h"
#include "settings_qt/qt_settings_store.h"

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
                                 korvalen::PathFromQt(QApplication::applicationDirPath())});
  messages.SetParent(&session.window());
  file_dialog.SetParent(&session.window());
  folder_browser.SetParent(&session.window());

  // `korvalen FILE...`: what Qt leaves of the command line are files and folders to add, taken
  // as bytes so that every name the file system allows arrives as it is.
  std::vector<korvalen::Text> paths;
  for (int i = 1; i < argc; ++i) paths.push_back(korvalen::TextFromNativeName(argv[i]));
  session.Start(paths);
  if (session.window().ended()) return 0;
  return QApplication::exec();
}
