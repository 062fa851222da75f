#include "gui/qt_text.h"

namespace korvalen {

QString ToQString(TextView text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

Text ToText(const QString& text) {
  return Text(reinterpret_cast<const char16_t*>(text.utf16()),
              static_cast<std::size_t>(text.size()));
}

std::vector<Text> ToTexts(const QStringList& texts) {
  std::vector<Text> result;
  result.reserve(static_cast<std::size_t>(texts.size()));
  for (const QString& text : texts) result.push_back(ToText(text));
  return result;
}

}  // namespace korvalen
