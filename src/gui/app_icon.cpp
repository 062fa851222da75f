#include "gui/app_icon.h"

#include <QDir>
#include <QStringList>

namespace korvalen {

QIcon ApplicationIcon() {
  // Whichever picture format the icon was made in; the build embeds it under :/korvalen.
  const QStringList pictures = QDir(QStringLiteral(":/korvalen")).entryList(QDir::Files);
  for (const QString& picture : pictures) {
    QIcon icon(QStringLiteral(":/korvalen/") + picture);
    if (!icon.pixmap(32, 32).isNull()) return icon;
  }
  return QIcon();
}

}  // namespace korvalen
