// A main window that answers from plain fields and records what MainForm does to it, in
// order, as readable lines ("set Text1 /home/desktop/", "Frame3 off", "ask ...", ...).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/form_view.h"
#include "platform/runtime_error.h"
#include "support/fake_list_view.h"

namespace korvalen {

// The fields hold what the window shows, and the setters update them, most of them also appending
// a line to log. List-display calls go to the embedded list_view. EntryCount and EntryText read
// through list, which starts null, so AttachFileList must be called before either.
class FakeFormView : public FormView {
 public:
  // The designed state.
  Text text1;
  Text text2 = u"XML";
  Text text3 = u"row";
  // This is the raw checkbox value. Check1Ticked reports ticked only for exactly 1, so a value
  // such as 2 reads as unticked.
  int check1 = 1;
  bool option1 = true;
  bool option2 = false;
  bool frame3_enabled = true;
  Text combo1 = u"classic";
  bool frame4_enabled = true;
  bool frame5_enabled = true;
  bool check1_enabled = true;
  Text caption = u"Korvalen";
  Text application_title = u"Korvalen";
  WindowPointer pointer = WindowPointer::kDefault;

  bool icon_shown = false;
  // Keeps the last colour set per surface; a surface never set has no entry.
  std::map<Surface, std::uint32_t> backgrounds;
  std::vector<Text> style_sheets;
  std::optional<Text> custom_pointer_file;
  std::optional<RuntimeError> custom_pointer_failure;  // thrown by LoadCustomPointer
  std::vector<Text> columns;
  int column_twips = 0;
  // The progress setters store these values only and never log them.
  int progress_value = 0;
  Text progress_caption = u"Progress Bar";
  bool ended = false;

  // AskYesNo returns this same answer for every question asked.
  bool answer_yes = false;
  std::vector<Text> questions;
  std::vector<Text> messages;
  std::vector<Text> reports;
  std::vector<std::string> log;
  // Counts every ProcessPendingEvents call, including one that throws after EndRun.
  int pending_event_calls = 0;
  std::function<void()> on_events;

  // Not owned: set by AttachFileList, and the attached list must outlive this view.
  FileList* list = nullptr;
  FakeListView list_view;  // the list's display; its rows follow nothing by themselves

  void AttachFileList(FileList& attached) override { list = &attached; }
  int EntryCount() override { return list->EntryCount(); }
  Text EntryText(int position) override { return list->EntryText(position); }

  Text Text1Text() override { return text1; }
  Text Text2Text() override { return text2; }
  Text Text3Text() override { return text3; }
  bool Option1Selected() override { return option1; }
  bool Option2Selected() override { return option2; }
  bool Check1Ticked() override { return check1 == 1; }
  int Check1Value() override { return check1; }

  void SetText1Text(const Text& text) override { SetText("Text1", text1, text); }
  void SetText2Text(const Text& text) override { SetText("Text2", text2, text); }
  void SetText3Text(const Text& text) override { SetText("Text3", text3, text); }
  void SetCheck1Value(int value) override {
    check1 = value;
    log.push_back("set Check1 " + std::to_string(value));
  }
  void SetOption1Selected(bool selected) override {
    option1 = selected;
    // Selecting one option clears the other, as radio buttons do. Deselecting leaves the other
    // option as it was.
    if (selected) option2 = false;
    log.push_back(std::string("set Option1 ") + (selected ? "on" : "off"));
  }
  void SetOption2Selected(bool selected) override {
    option2 = selected;
    if (selected) option1 = false;
    log.push_back(std::string("set Option2 ") + (selected ? "on" : "off"));
  }
  Text Combo1Text() override { return combo1; }
  void SetCombo1Text(const Text& text) override {
    // Only the three known entries are taken. Any other text leaves combo1 unchanged but is still
    // logged, so a test can see the attempt.
    if (text == u"classic" || text == u"elements" || text == u"xpath") combo1 = text;
    log.push_back("set Combo1 " + Utf8FromText(text));
  }
  void SetFrame4Enabled(bool enabled) override {
    frame4_enabled = enabled;
    log.push_back(std::string("Frame4 ") + (enabled ? "on" : "off"));
  }
  void SetFrame5Enabled(bool enabled) override {
    frame5_enabled = enabled;
    log.push_back(std::string("Frame5 ") + (enabled ? "on" : "off"));
  }
  void SetCheck1Enabled(bool enabled) override {
    check1_enabled = enabled;
    log.push_back(std::string("Check1 ") + (enabled ? "on" : "off"));
  }
  void SetFrame3Enabled(bool enabled) override {
    frame3_enabled = enabled;
    log.push_back(std::string("Frame3 ") + (enabled ? "on" : "off"));
  }

  // Caption, title, icon, colours, style sheets, columns and the window pointer are kept as state
  // only and never reach log.
  void SetCaption(const Text& text) override { caption = text; }
  void ShowApplicationIcon() override { icon_shown = true; }
  void SetApplicationTitle(const Text& title) override { application_title = title; }
  void SetBackgroundColour(Surface surface, std::uint32_t colour) override {
    backgrounds[surface] = colour;
  }
  // Every style sheet applied is kept in order, not just the last.
  void ApplyStyleSheet(const Text& style_sheet) override { style_sheets.push_back(style_sheet); }
  void LoadCustomPointer(const Text& path) override {
    // A failing load leaves any earlier pointer file recorded.
    if (custom_pointer_failure) throw *custom_pointer_failure;
    custom_pointer_file = path;
  }
  void AddListColumn(const Text& header) override { columns.push_back(header); }
  void SetListColumnWidth(int twips) override { column_twips = twips; }

  void SetProgressValue(int percent) override { progress_value = percent; }
  void SetProgressCaption(const Text& text) override { progress_caption = text; }

  void ShowMessage(const Text& text) override {
    messages.push_back(text);
    log.push_back("message " + Utf8FromText(text));
  }
  bool AskYesNo(const Text& question) override {
    questions.push_back(question);
    log.push_back("ask");
    return answer_yes;
  }
  void ShowErrorReport(const Text& report) override {
    reports.push_back(report);
    log.push_back("report");
  }
  WindowPointer Pointer() const override { return pointer; }
  void SetPointer(WindowPointer value) override { pointer = value; }
  void ProcessPendingEvents() override {
    ++pending_event_calls;
    // Once EndRun has been called, every later call throws ShutdownRequested before on_events can
    // run, the way a closing window would.
    if (ended) throw ShutdownRequested{};
    if (on_events) on_events();
  }
  void EndRun() override { ended = true; }

  // These calls go to list_view, whose rows the test sets by hand; they do not follow the attached
  // list.
  void EnsureEntryVisible(int position) override { list_view.EnsureEntryVisible(position); }
  std::optional<int> EntryAt(int x, int y) const override { return list_view.EntryAt(x, y); }
  int ClientHeight() const override { return list_view.ClientHeight(); }
  int RowHeight() const override { return list_view.RowHeight(); }
  void SetListPointer(ListPointer value) override { list_view.SetListPointer(value); }
  bool SetListPointerPicture(const Text& file) override {
    return list_view.SetListPointerPicture(file);
  }
  void SetDragOutManual() override { list_view.SetDragOutManual(); }

 private:
  // Shared by the three text setters: it stores the text and logs it as UTF-8 under the box's
  // name.
  void SetText(const char* name, Text& box, const Text& text) {
    box = text;
    log.push_back(std::string("set ") + name + " " + Utf8FromText(text));
  }
};

}  // namespace korvalen
