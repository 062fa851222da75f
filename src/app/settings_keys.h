// Every settings key the application reads or writes, with the default each reader passes.
// Numbers and truth values are kept as the texts they read back as.
#pragma once

#include "platform/settings_store.h"
#include "platform/text.h"

namespace korvalen {

// Text1's default is the desktop folder, known only at run time: read it with ReadSetting's
// explicit-default form.
inline constexpr SettingKey kText1Setting{u"Text1", u""};
inline constexpr SettingKey kText2Setting{u"Text2", u"XML"};
inline constexpr SettingKey kText3Setting{u"Text3", u"row"};
inline constexpr SettingKey kCheck1Setting{u"Check1", u"1"};
// The XML format's name as the command line spells it; an unknown value reads as classic.
inline constexpr SettingKey kFormatSetting{u"Format", u"classic"};
inline constexpr SettingKey kOption1Setting{u"Option1", u"1"};
inline constexpr SettingKey kOption2Setting{u"Option2", u"0"};
inline constexpr SettingKey kLastFolderDotSetting{u"LastFolderDot", u""};
// LastFolder belongs to the folder adder: kLastFolderSetting in filelist/add_folder.h.
// Start-up reads the sample record with the empty text, the sample loader with "False".
inline constexpr SettingKey kSnapshotSetting{u"Snapshot", u""};
inline constexpr SettingKey kSnapshotForLoaderSetting{u"Snapshot", u"False"};

}  // namespace korvalen
