// Text and QString are both 16-bit code units: conversions copy them unchanged.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/text.h"

namespace korvalen {

QString ToQString(TextView text);
Text ToText(const QString& text);
std::vector<Text> ToTexts(const QStringList& texts);

}  // namespace korvalen
