// korvalen: the desktop window over MainForm.
#include <QApplication>
#include <QString>
#include <QStringList>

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
      korvalen::MainFormServices{korvalen::PosixFileSystem(), settings, file_dialog, folder_browser,
                                 shell, korvalen::SystemClock(), korvalen::SystemRandom(),
                                 korvalen::SystemDesktopLookup(),
                                 korvalen::ToText(QApplication::applicationDirPath())});
  messages.SetParent(&session.window());
  file_dialog.SetParent(&session.window());
  folder_browser.SetParent(&session.window());

  // `korvalen FILE...`: what Qt leaves of the command line are files and folders to add.
  QStringList paths = QApplication::arguments();
  if (!paths.isEmpty()) paths.removeFirst();
  session.Start(korvalen::ToTexts(paths));
  if (session.window().ended()) return 0;
  return app.exec();
}
