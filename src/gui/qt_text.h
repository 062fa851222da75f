// Text and QString are both 16-bit code units: conversions copy them unchanged.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/text.h"

namespace korvalen {

QString ToQString(TextView text);
Text ToText(const QString& text);

// A path that Qt decoded from the file system's bytes. Qt turns a byte that is not UTF-8 into
// U+FFFD; such a name is found again among its folder's entries (native_name.h).
Text PathFromQt(const QString& path);
// The same for a path's bytes (a dropped URL's, say), which may still have been through Qt.
Text PathFromBytes(const QByteArray& bytes);
std::vector<Text> PathsFromQt(const QStringList& paths);

}  // namespace korvalen
