/*
 * Holds the main window's logic: MainForm owns the file list, settings, product files, converter
 * and mover, ties them to the FormView and answers the window's events. Form_Load runs start-up as
 * labelled steps under one ErrorTrap.
 */
#include "app/main_form.h"

#include <cmath>

#include "app/settings_keys.h"

namespace korvalen {

Text ApplicationTitleFor(TextView product_name) {
  Text title(product_name);
  // A name without a blank has no last word to drop.
  do {
    // The do-while drops the last word at least once when there is a blank, then keeps dropping
    // while the title exceeds 40 characters: "Korvalen Tool" becomes "Korvalen".
    const std::size_t blank = title.rfind(u' ');
    if (blank == Text::npos) break;
    title.resize(blank);
  } while (title.size() > 40);
  return title;
}

MainForm::MainForm(FormView& view, MainFormServices services)
    : view_(view),
      services_(std::move(services)),
      settings_(services_.settings, view),
      product_files_(services_.file_system, services_.executable_folder,
                     InstalledDataFolderOf(services_.executable_folder)),
      converter_(view, services_.file_system, services_.clock),
      mover_(file_list_, view, view, BesideExecutable(kDragPointerFile)) {
  // The view must get the list before any other call, so this happens in the constructor.
  view_.AttachFileList(file_list_);
}

void MainForm::Form_Load() {
  ErrorTrap trap(view_, Text(kFormLoadLocation));
  trap.Step(kLabelApplySkin, [&] { ApplySkin(); });
  trap.Step(kLabelCaptionIconTitle, [&] {
    view_.SetCaption(Text(kProductName));
    view_.ShowApplicationIcon();
    SetApplicationTitle();
  });
  if (trap.Test(kLabelHandCursorTest, [&] {
        return FileExists(services_.file_system, BesideExecutable(kHandCursorFile));
      })) {
    trap.Step(kLabelLoadHandCursor, [&] { LoadHandCursor(); });
  }
  trap.Step(kLabelMakerSite, [&] { OpenMakerSiteAtRandom(); });
  // Asked twice: a record that failed the first time is tried once more.
  for (const int label : {kLabelRecordSamples, kLabelRecordSamplesAgain}) {
    trap.Step(label, [&] {
      if (ReadSetting(settings_, kSnapshotSetting).empty()) RecordSampleList();
    });
  }
  trap.Step(kLabelListColumn, [&] { view_.AddListColumn(Text(kListColumnHeader)); });
  trap.Step(kLabelListColumnWidth, [&] { view_.SetListColumnWidth(kListColumnTwips); });
  RestoreOutputOptions(trap);
}

// After EndRun, pending events throw ShutdownRequested, which ReportEscapedFailure swallows
// silently.
void MainForm::Form_Unload() { view_.EndRun(); }

void MainForm::SetApplicationTitle() {
  application_title_ = ApplicationTitleFor(kProductName);
  view_.SetApplicationTitle(application_title_);
}

void MainForm::OpenMakerSiteAtRandom() {
  services_.random.Seed(services_.clock.SecondsSinceMidnight());
  // A fraction of 0.06 gives floor(6.0) + 1 = 7, so the maker site opens.
  const int r = static_cast<int>(std::floor(services_.random.NextFraction() * 100)) + 1;
  if (r == 7) services_.shell.OpenAddress(Text(kMakerSiteAddress));
}

void MainForm::PushButton7_Click() { converter_.StartConverting(); }

}  // namespace korvalen
