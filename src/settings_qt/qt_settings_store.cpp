/*
 * Stores settings through QSettings in INI format and places each key in the group named by
 * kSettingsSection. Each write is synced to disk at once, and a failed sync raises
 * kPermissionDenied naming the file.
 */
#include "settings_qt/qt_settings_store.h"

#include <QSettings>

#include "platform/runtime_error.h"

namespace korvalen {
namespace {

QString ToQString(TextView text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString KeyOf(const Text& key) { return ToQString(kSettingsSection) + u'/' + ToQString(key); }

}  // namespace

QtSettingsStore::QtSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            ToQString(kSettingsApplication))) {}

QtSettingsStore::QtSettingsStore(const QString& ini_file)
    : settings_(std::make_unique<QSettings>(ini_file, QSettings::IniFormat)) {}

QtSettingsStore::~QtSettingsStore() = default;

QString QtSettingsStore::FileName() const { return settings_->fileName(); }

Text QtSettingsStore::ReadSetting(const Text& key, const Text& default_value) {
  const QString name = KeyOf(key);
  // The contains check gives the default for an absent key, while a key stored as an empty string
  // still reads as empty.
  if (!settings_->contains(name)) return default_value;
  return settings_->value(name).toString().toStdU16String();
}

void QtSettingsStore::WriteSetting(const Text& key, const Text& value) {
  settings_->setValue(KeyOf(key), ToQString(value));
  // sync flushes now, so the status checked next reflects this write.
  settings_->sync();
  if (settings_->status() != QSettings::NoError) {
    Raise(kPermissionDenied,
          u"The settings file " + settings_->fileName().toStdU16String() + u" cannot be written");
  }
}

}  // namespace korvalen
