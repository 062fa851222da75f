#include "gui/qt_shell.h"

#include <QDesktopServices>
#include <QUrl>

#include "gui/qt_text.h"

namespace korvalen {

void QtShell::OpenFolder(const Text& folder) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(folder)));
}

void QtShell::OpenAddress(const Text& address) {
  QDesktopServices::openUrl(QUrl(ToQString(address)));
}

}  // namespace korvalen
