// Everything the main window's logic asks of the window Form1. The window only shows what it
// is told and forwards each of its events to the MainForm method of the same name.
#pragma once

#include <cstdint>

#include "convert/conversion_run.h"
#include "filelist/file_list.h"
#include "filelist/list_view.h"
#include "platform/text.h"

namespace korvalen {

// The surfaces that take the button face colour when a skin is present.
enum class Surface {
  kForm1,
  kOption1,
  kOption2,
  kCheck1,
  kFrame1,
  kFrame2,
  kFrame3,
  kFrame4,
  kFrame5
};

// The system colour of button faces (system colour 15), as the window's colour values name it.
inline constexpr std::uint32_t kButtonFaceColour = 0x8000000F;

inline constexpr TextView kInvalidPictureDescription = u"Invalid picture";

// The window as designed, before start-up restores anything: Text1 empty, Text2 "XML",
// Text3 "row", Check1 checked (1), Option1 selected, Option2 not, Frame3 enabled, caption and
// application title "Korvalen", window pointer default.
//
// The list's display (entry under the pointer, scrolling, the list's own pointer) comes from
// ListView, the controls the conversion run reads from ConversionView.
//
// Setting a value through this interface never raises the control's event: MainForm raises
// the change and click events a value it sets would cause.
class FormView : public ConversionView, public ListView {
 public:
  // The list the window shows; EntryCount and EntryText answer from it. Called once, by the
  // MainForm constructor, before any other call.
  virtual void AttachFileList(FileList& list) = 0;

  virtual void SetText1Text(const Text& text) = 0;
  virtual void SetText2Text(const Text& text) = 0;
  virtual void SetText3Text(const Text& text) = 0;
  // 0 unchecked, 1 checked, 2 greyed.
  virtual int Check1Value() = 0;
  virtual void SetCheck1Value(int value) = 0;
  // Selecting one option button deselects the other; deselecting one leaves the other as it
  // is, so both can end up unselected.
  virtual void SetOption1Selected(bool selected) = 0;
  virtual void SetOption2Selected(bool selected) = 0;
  // Frame3 holds the output-folder box Text1 and its browse button PushButton1.
  virtual void SetFrame3Enabled(bool enabled) = 0;
  // Combo1, the "XML format:" drop-down in Frame6; its items are the format names
  // (XmlFormatName), designed on "classic". Setting a name that is no item changes nothing.
  virtual Text Combo1Text() = 0;
  virtual void SetCombo1Text(const Text& text) = 0;
  // The frames of the root tag (Frame5) and the array tag (Frame4), and the TAB check box.
  virtual void SetFrame5Enabled(bool enabled) = 0;
  virtual void SetFrame4Enabled(bool enabled) = 0;
  virtual void SetCheck1Enabled(bool enabled) = 0;

  XmlFormat FormatChoice() override {
    return XmlFormatNamed(Combo1Text()).value_or(XmlFormat::kClassic);
  }

  virtual void SetCaption(const Text& caption) = 0;
  // The application's own icon (assets/korvalen.png) as the window's icon.
  virtual void ShowApplicationIcon() = 0;
  // The caption of ShowMessage and AskYesNo from now on.
  virtual void SetApplicationTitle(const Text& title) = 0;
  virtual void SetBackgroundColour(Surface surface, std::uint32_t colour) = 0;
  // Our skin: a Qt style sheet applied to the whole window.
  virtual void ApplyStyleSheet(const Text& style_sheet) = 0;
  // Loads a cursor file as the picture of the custom window pointer (WindowPointer::kCustom).
  // Throws RuntimeError (kInvalidArgument, kInvalidPictureDescription) when the file cannot be
  // read as a cursor.
  virtual void LoadCustomPointer(const Text& path) = 0;

  // The list's single column: header text and width in twips (1/1440 inch).
  virtual void AddListColumn(const Text& header) = 0;
  virtual void SetListColumnWidth(int twips) = 0;

  // A question with Yes and No, no icon, under the application title; true for Yes.
  virtual bool AskYesNo(const Text& question) = 0;

  // Closes every window at once; from then on ProcessPendingEvents throws ShutdownRequested.
  virtual void EndRun() = 0;
};

}  // namespace korvalen
