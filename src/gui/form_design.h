// The window's design: the captions and the list's tooltip, letter for letter.
#pragma once

#include "app/main_form.h"
#include "platform/text.h"

namespace korvalen {

// Each caption is shown on the control the layout code pairs it with, for example kAddFilesCaption
// on PushButton8 and kStartConvertingCaption on PushButton7. All of them are fixed at compile time
// and are never changed at run time.
inline constexpr TextView kStartConvertingCaption = u"Start Converting";
inline constexpr TextView kAddFilesCaption = u"Add JSON File(s)";
inline constexpr TextView kAddFolderCaption = u"Add All JSON File(s) In Folder";
inline constexpr TextView kClearListCaption = u"Clear List";
inline constexpr TextView kLoadSamplesCaption = u"Load Sample/Example Files";
inline constexpr TextView kHelpCaption = u"Help";
inline constexpr TextView kBrowseCaption = u"...";
inline constexpr TextView kSaveOptionCaption = u"Save Option";
inline constexpr TextView kOption1Caption = u"Save results to this folder:";
inline constexpr TextView kOption2Caption = u"Save results in folder of original file";
inline constexpr TextView kXmlOutputOptionsCaption = u"XML Output Options";
inline constexpr TextView kRootTagCaption = u"XML root tag:";
inline constexpr TextView kArrayTagCaption = u"JSON array tag:";
inline constexpr TextView kCheck1Caption = u"Use TAB identation";
inline constexpr TextView kFormatCaption = u"XML format:";
// The two literals are joined by the compiler into one string. BuildControls sets that string as
// ListView1's tooltip.
inline constexpr TextView kListToolTip =
    u"Drag and drop files here. Double-click item to remove it. Move | line to right and out of "
    u"window to reveal full names.";

// The designed control values, before start-up restores anything.
inline constexpr TextView kDesignedText2 = u"XML";
// kDesignedText2 and kDesignedText3 fill Text2 and Text3 when the controls are built.
// kDesignedCaption is both the first window title and MainWindow's application_title_, which
// message boxes use until SetApplicationTitle replaces it.
inline constexpr TextView kDesignedText3 = u"row";
inline constexpr TextView kDesignedCaption = kProductName;

}  // namespace korvalen
