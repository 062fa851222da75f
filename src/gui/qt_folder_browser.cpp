/*
 * Shows Qt's directory chooser and returns the chosen folder, or empty Text when it is cancelled.
 */
#include "gui/qt_folder_browser.h"

#include <QFileDialog>

#include "gui/qt_text.h"

namespace korvalen {

Text QtFolderBrowser::ChooseFolder(const Text& prompt, const Text& start_folder) {
  const QString chosen = QFileDialog::getExistingDirectory(
      parent_, ToQString(prompt), ToQString(start_folder), QFileDialog::ShowDirsOnly);
  return chosen.isEmpty() ? Text() : PathFromQt(chosen);
}

}  // namespace korvalen
