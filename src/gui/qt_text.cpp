/*
 * Converts between Text and QString by copying their 16-bit units, and turns paths Qt decoded back
 * into the file system's own names.
 */
#include "gui/qt_text.h"

#include <QFile>

#include "platform/file_system.h"
#include "platform/native_name.h"

namespace korvalen {

QString ToQString(TextView text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

Text ToText(const QString& text) {
  return Text(reinterpret_cast<const char16_t*>(text.utf16()),
              static_cast<std::size_t>(text.size()));
}

Text PathFromBytes(const QByteArray& bytes) {
  const std::string_view native(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  // The bytes are read as a native name, then RecoverNativePath looks for it through
  // PosixFileSystem, so a name Qt decoded with U+FFFD is found again.
  return RecoverNativePath(PosixFileSystem(), TextFromNativeName(native));
}

// encodeName gives the bytes Qt would hand the file system for this path.
Text PathFromQt(const QString& path) { return PathFromBytes(QFile::encodeName(path)); }

std::vector<Text> PathsFromQt(const QStringList& paths) {
  std::vector<Text> result;
  result.reserve(static_cast<std::size_t>(paths.size()));
  for (const QString& path : paths) result.push_back(PathFromQt(path));
  return result;
}

}  // namespace korvalen
