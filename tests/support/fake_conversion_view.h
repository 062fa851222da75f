// A ConversionView that answers from plain fields and records everything the run shows, in
// order, as readable lines ("pointer 11", "progress 50", "message Done.", ...).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "convert/conversion_run.h"
#include "platform/text.h"

namespace korvalen {

// The conversion run reads its inputs from public fields that a test sets beforehand. Every output
// call appends a line to log, so a test can check both what was shown and in which order.
class FakeConversionView : public ConversionView {
 public:
  std::vector<Text> entries;
  std::vector<std::optional<FileIdentity>> identities;  // by position - 1; missing: none known
  Text text1;
  Text text2 = u"XML";
  Text text3 = u"row";
  bool option1 = true;
  bool option2 = false;
  bool check1 = false;
  XmlFormat format = XmlFormat::kClassic;
  // Runs inside ProcessPendingEvents: another handler, a click, or the window closing.
  std::function<void()> on_events;

  std::vector<std::string> log;
  std::vector<Text> messages;
  std::vector<Text> reports;
  std::vector<FileOutcome> outcomes;

  int EntryCount() override { return static_cast<int>(entries.size()); }
  // Positions count from 1. at() throws std::out_of_range for any position outside entries, so a
  // run that reads past the list fails at once.
  Text EntryText(int position) override { return entries.at(position - 1); }
  std::optional<FileIdentity> EntryIdentity(int position) override {
    // A position of 0 or below wraps to a huge unsigned index and also yields nullopt, as does any
    // position past the recorded identities.
    const auto index = static_cast<std::size_t>(position - 1);
    return index < identities.size() ? identities[index] : std::nullopt;
  }
  Text Text1Text() override { return text1; }
  bool Option1Selected() override { return option1; }
  bool Option2Selected() override { return option2; }
  Text Text2Text() override { return text2; }
  Text Text3Text() override { return text3; }
  bool Check1Ticked() override { return check1; }
  XmlFormat FormatChoice() override { return format; }
  void NoteReplacedCharacters(const Text& input_path, std::uint64_t count) override {
    log.push_back("replaced " + Utf8FromText(input_path) + " " + std::to_string(count));
  }

  void SetProgressValue(int percent) override {
    progress_value = percent;
    log.push_back("progress " + std::to_string(percent));
  }
  void SetProgressCaption(const Text& caption) override {
    progress_caption = caption;
    log.push_back("caption " + Utf8FromText(caption));
  }
  void ShowMessage(const Text& text) override {
    messages.push_back(text);
    log.push_back("message " + Utf8FromText(text));
  }
  void ShowErrorReport(const Text& report) override {
    reports.push_back(report);
    log.push_back("report");
  }
  WindowPointer Pointer() const override { return pointer; }
  void SetPointer(WindowPointer new_pointer) override {
    pointer = new_pointer;
    // The pointer is logged as its underlying integer, not by name.
    log.push_back("pointer " + std::to_string(static_cast<int>(new_pointer)));
  }
  void FileFinished(const FileOutcome& outcome) override { outcomes.push_back(outcome); }
  // The line is logged before on_events runs, so whatever the callback causes appears after the
  // events line.
  void ProcessPendingEvents() override {
    log.push_back("events");
    if (on_events) on_events();
  }

  // State left after the run. The caption starts as the designed Progress Bar text until the run
  // sets one.
  WindowPointer pointer = WindowPointer::kDefault;
  int progress_value = 0;
  Text progress_caption = u"Progress Bar";
};

}  // namespace korvalen
