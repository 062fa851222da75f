/*
 * Tests QtSettingsStore against a real INI file in a temporary folder. It checks that a read gives
 * back the caller's default only when the key is absent, and that every written text survives a
 * reopen unchanged. It also checks that each write reaches the file at once, that an unwritable
 * path raises RuntimeError with kPermissionDenied, and that the default constructor uses
 * Veltrane.ini under the user-scope INI path of QSettings. Each test makes its own TempDir, so no
 * state passes from one test to another.
 */
#include "settings_qt/qt_settings_store.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <filesystem>

#include "platform/runtime_error.h"
#include "platform/windows1252.h"
#include "support/temp_dir.h"

namespace korvalen {
namespace {

// Qt takes file names as QString, so this hands over the temp folder's native spelling of the
// relative path.
QString QPath(const TempDir& dir, std::string_view relative) {
  return QString::fromStdString(dir.Native(relative));
}

TEST(QtSettingsStore, DefaultOnlyForMissingKeysAndEveryTextComesBack) {
  TempDir dir;
  const QString file = QPath(dir, "Veltrane.ini");
  std::string all_codes;
  // Every single-byte code except zero, decoded as Windows-1252, so the last text covers the whole
  // range 1 to 255, control characters and the high half included.
  for (int code = 1; code <= 255; ++code) all_codes += static_cast<char>(code);
  // These texts clash with INI syntax or settings parsing: the empty value, a word that looks
  // boolean, separators, surrounding spaces, an @-prefixed value, escapes and line breaks, and a
  // character beyond the Basic Multilingual Plane.
  const Text texts[] = {u"",
                        u"/home/ann/Desktop/",
                        u"True",
                        u"a,b;c=d",
                        u"  padded  ",
                        u"@Invalid()",
                        u"line\r\nbreak\ttab \"quoted\" back\\slash",
                        u"caf\u00e9 \u20ac \u0101 \U0001F600",
                        DecodeWindows1252(all_codes)};
  {
    QtSettingsStore store(file);
    // Nothing has been written yet, so each read returns exactly the default given, the empty
    // default included.
    EXPECT_EQ(store.ReadSetting(u"Check1", u"1"), u"1");
    EXPECT_EQ(store.ReadSetting(u"Snapshot", u""), u"");
    EXPECT_EQ(store.ReadSetting(u"Snapshot", u"False"), u"False");
    for (std::size_t i = 0; i < std::size(texts); ++i) {
      // Keys run Key0 to Key8, one per text, numbered by position in the array.
      store.WriteSetting(u"Key" + NumberText(static_cast<std::int64_t>(i)), texts[i]);
    }
  }
  // A fresh store over the same file sees what was written, the empty text as empty.
  QtSettingsStore again(file);
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    EXPECT_EQ(again.ReadSetting(u"Key" + NumberText(static_cast<std::int64_t>(i)), u"default"),
              texts[i])
        << i;
  }
  // Keys live in the group "Korvalen", letter case kept.
  QSettings raw(file, QSettings::IniFormat);
  EXPECT_TRUE(raw.contains("Korvalen/Key0"));
  // Lookup keeps letter case, so key0 is not Key0 and the read falls back to the default.
  EXPECT_EQ(again.ReadSetting(u"key0", u"missing"), u"missing");
}

TEST(QtSettingsStore, WritesReachTheFileAtOnceWithNothingLeftBeside) {
  TempDir dir;
  QtSettingsStore store(QPath(dir, "Veltrane.ini"));
  store.WriteSetting(u"Text2", u"Root");
  // The second write to the same key must replace the first, so the file is searched for the later
  // value.
  store.WriteSetting(u"Text2", u"Other");
  // Read behind the store's back, before it is destroyed.
  EXPECT_NE(dir.ReadFile("Veltrane.ini").find("Text2=Other"), std::string::npos);
  EXPECT_NE(dir.ReadFile("Veltrane.ini").find("[Korvalen]"), std::string::npos);
  // Apart from the settings file, only a name with the .lock suffix is allowed. Any other file,
  // such as a leftover temporary copy, fails the test and prints its name.
  for (const std::string& name : dir.Names()) {
    EXPECT_TRUE(name == "Veltrane.ini" || name == "Veltrane.ini.lock") << name;
  }
}

TEST(QtSettingsStore, UnwritableFileFailsWithPermissionDenied) {
  TempDir dir;
  dir.WriteFile("blocker", "a file where a folder should be");
  QtSettingsStore store(QPath(dir, "blocker/Veltrane.ini"));
  try {
    store.WriteSetting(u"Text1", u"/out/");
    // Reaching this line means WriteSetting returned normally instead of throwing.
    FAIL() << "the write should fail";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number, kPermissionDenied);
    // The description must carry the path as it was given, followed by the reason, matched
    // anywhere inside the full text.
    EXPECT_NE(error.description.find(u"blocker/Veltrane.ini cannot be written"), Text::npos);
  }
}

TEST(QtSettingsStore, UserFileIsVeltraneIniInTheConfigurationFolder) {
  TempDir dir;
  // Points the user-scope INI folder of Qt into the temp folder, so the default-constructed store
  // below writes there and not into the real configuration.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QPath(dir, "config"));
  QtSettingsStore store;
  EXPECT_EQ(store.FileName(), QPath(dir, "config/Veltrane.ini"));
  store.WriteSetting(u"Option1", u"True");
  EXPECT_NE(dir.ReadFile("config/Veltrane.ini").find("Option1=True"), std::string::npos);
}

}  // namespace
}  // namespace korvalen
