/*
 * Turns the platform's pipe-separated filter pairs into Qt's filter list and shows Qt's open-file
 * dialog, returning the chosen paths as Text.
 */
#include "gui/qt_file_dialog.h"

#include <QFileDialog>
#include <QStringList>

#include "gui/qt_text.h"

namespace korvalen {

QString QtFilterFor(TextView filter) {
  const QStringList parts = ToQString(filter).split(u'|');
  QStringList filters;
  // A trailing "|" leaves an empty last part; an unpaired name is dropped like the platform's.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& name = parts[i];
    QString patterns = parts[i + 1];
    // The platform separates patterns with ';' and Qt with spaces: "*.json;*.txt" is shown as
    // "(*.json *.txt)".
    patterns.replace(u';', u' ');
    const QString shown = u'(' + patterns + u')';
    // A name already ending in its patterns is kept, so "JSON Files (*.json)" is not doubled.
    filters << (name.endsWith(shown) ? name : name + u' ' + shown);
  }
  return filters.join(QStringLiteral(";;"));
}

std::vector<Text> QtFileDialog::ShowOpen(const FileDialogRequest& request) {
  const QString title = ToQString(request.title);
  const QString filter = QtFilterFor(request.filter);
  if (request.multiple_selection) {
    return PathsFromQt(QFileDialog::getOpenFileNames(parent_, title, QString(), filter));
  }
  const QString chosen = QFileDialog::getOpenFileName(parent_, title, QString(), filter);
  // A cancelled dialog gives an empty string, returned as no paths.
  if (chosen.isEmpty()) return {};
  return {PathFromQt(chosen)};
}

}  // namespace korvalen
