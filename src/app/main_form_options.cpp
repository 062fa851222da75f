/*
 * Keeps the output options and their store in step. Each change event writes its control's value
 * under its setting key at once. The option buttons and the format list also enable the frames and
 * the check box that depend on them. BrowseOutputFolder and RestoreOutputOptions run their
 * statements as numbered trap steps. Both set a text box and call its change handler only when the
 * text differs, so the stored value follows the box.
 */
#include "app/main_form.h"
#include "app/option_values.h"
#include "app/settings_keys.h"
#include "filelist/add_folder.h"
#include "platform/path_style.h"

namespace korvalen {
namespace {

// Option states are stored as the words "True" and "False", which TruthValueOf reads back in any
// letter case.
TextView TruthText(bool value) { return value ? u"True" : u"False"; }

}  // namespace

void MainForm::Text1_Change() { WriteSetting(settings_, kText1Setting, view_.Text1Text()); }
void MainForm::Text2_Change() { WriteSetting(settings_, kText2Setting, view_.Text2Text()); }
void MainForm::Text3_Change() { WriteSetting(settings_, kText3Setting, view_.Text3Text()); }

void MainForm::Check1_Click() {
  WriteSetting(settings_, kCheck1Setting, NumberText(view_.Check1Value()));
}

void MainForm::Option1_Click() { UpdateOutputMode(); }
void MainForm::Option2_Click() { UpdateOutputMode(); }

// Both option settings are rewritten whichever button was clicked, and Frame3 is enabled only
// while Option1 is selected.
void MainForm::UpdateOutputMode() {
  WriteSetting(settings_, kOption1Setting, Text(TruthText(view_.Option1Selected())));
  WriteSetting(settings_, kOption2Setting, Text(TruthText(view_.Option2Selected())));
  view_.SetFrame3Enabled(view_.Option1Selected());
}

void MainForm::Combo1_Click() {
  WriteSetting(settings_, kFormatSetting, view_.Combo1Text());
  UpdateFormatOptions();
}

void MainForm::UpdateFormatOptions() {
  const XmlFormat format = view_.FormatChoice();
  view_.SetFrame5Enabled(UsesTags(format));
  view_.SetFrame4Enabled(UsesTags(format));
  view_.SetCheck1Enabled(UsesTabs(format));
}

void MainForm::PushButton1_Click() { BrowseOutputFolder(); }

// The dialog starts in the folder last stored under the folder key. A cancelled dialog returns
// empty text, and the Test at 104 then ends the method before anything is stored.
void MainForm::BrowseOutputFolder() {
  ErrorTrap trap(view_, Text(kBrowseOutputFolderLocation));
  trap.Step(100, [&] { last_output_folder_ = ReadSetting(settings_, kLastFolderDotSetting); });
  Text chosen;
  trap.Step(102, [&] {
    chosen = services_.folder_browser.ChooseFolder(Text(kSelectFolderPrompt), last_output_folder_);
  });
  if (trap.Test(104, [&] { return chosen.empty(); })) return;
  trap.Step(106, [&] { last_output_folder_ = chosen; });
  trap.Step(108, [&] { WriteSetting(settings_, kLastFolderDotSetting, chosen); });
  // A root such as "/" already ends with its separator.
  const Text text1 = chosen.back() == kNativeSeparator ? chosen : chosen + kNativeSeparator;
  // The box gets the folder with a trailing separator, so "/home/u/out" becomes "/home/u/out/",
  // and Text1_Change then stores it.
  trap.Step(110, [&] {
    if (view_.Text1Text() == text1) return;
    view_.SetText1Text(text1);
    Text1_Change();
  });
}

void MainForm::RestoreOutputOptions(ErrorTrap& trap) {
  // A text put into a box raises its change event only when it differs.
  const auto restore_text = [&](const Text& stored, const Text& current,
                                void (FormView::*set)(const Text&), void (MainForm::*change)()) {
    if (stored == current) return;
    (view_.*set)(stored);
    (this->*change)();
  };
  trap.Step(kLabelRestoreText1, [&] {
    // The default is looked up first, so a desktop that cannot be named fails the step.
    const Text desktop = GetDefaultOutputFolder(services_.desktop, services_.file_system);
    restore_text(ReadSetting(settings_, kText1Setting, desktop), view_.Text1Text(),
                 &FormView::SetText1Text, &MainForm::Text1_Change);
  });
  trap.Step(kLabelRestoreText2, [&] {
    restore_text(ReadSetting(settings_, kText2Setting), view_.Text2Text(), &FormView::SetText2Text,
                 &MainForm::Text2_Change);
  });
  trap.Step(kLabelRestoreText3, [&] {
    restore_text(ReadSetting(settings_, kText3Setting), view_.Text3Text(), &FormView::SetText3Text,
                 &MainForm::Text3_Change);
  });
  // CheckBoxValueOf raises for text that does not round to 0, 1 or 2, so a damaged value never
  // reaches the check box.
  trap.Step(kLabelRestoreCheck1, [&] {
    const int value = CheckBoxValueOf(ReadSetting(settings_, kCheck1Setting));
    if (value == view_.Check1Value()) return;
    view_.SetCheck1Value(value);
    Check1_Click();
  });
  // Selecting an option button raises its click even when it was selected already.
  trap.Step(kLabelRestoreOption1, [&] {
    const bool selected = TruthValueOf(ReadSetting(settings_, kOption1Setting));
    view_.SetOption1Selected(selected);
    if (selected) Option1_Click();
  });
  trap.Step(kLabelRestoreOption2, [&] {
    const bool selected = TruthValueOf(ReadSetting(settings_, kOption2Setting));
    view_.SetOption2Selected(selected);
    if (selected) Option2_Click();
  });
  // Frame3 is set from the final Option1 state either way. This also covers the case where neither
  // stored option is selected and so no click ran.
  if (trap.Test(kLabelOption1Test, [&] { return view_.Option1Selected(); })) {
    trap.Step(kLabelEnableFrame3, [&] { view_.SetFrame3Enabled(true); });
  } else {
    trap.Step(kLabelDisableFrame3, [&] { view_.SetFrame3Enabled(false); });
  }
  trap.Step(kLabelRestoreFormat, [&] {
    const Text stored = ReadSetting(settings_, kFormatSetting);
    // An unknown name (a newer version's format, a hand edit) falls back to classic for good.
    const Text known = XmlFormatNamed(stored) ? stored : Text(XmlFormatName(XmlFormat::kClassic));
    // When the list already shows the fallback name, no click runs, so an unknown stored name is
    // overwritten directly below.
    if (known != view_.Combo1Text()) {
      view_.SetCombo1Text(known);
      Combo1_Click();
    } else if (known != stored) {
      WriteSetting(settings_, kFormatSetting, known);
    }
  });
}

}  // namespace korvalen
