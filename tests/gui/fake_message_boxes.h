// Message boxes answered in advance, recording what the window showed.
#pragma once

#include <vector>

#include "gui/message_boxes.h"

namespace korvalen {

// Records each call, in call order, in the matching vector and shows nothing on screen; AskYesNo
// answers every question with answer_yes.
class FakeMessageBoxes : public MessageBoxes {
 public:
  struct Shown {
    Text title;
    Text text;
  };

  void Inform(const Text& title, const Text& text) override { messages.push_back({title, text}); }
  bool AskYesNo(const Text& title, const Text& question) override {
    questions.push_back({title, question});
    return answer_yes;
  }
  void ShowErrorReport(const Text& report) override { reports.push_back(report); }

  // Set before the action that asks; false by default, so questions are declined.
  bool answer_yes = false;
  std::vector<Shown> messages;
  std::vector<Shown> questions;
  std::vector<Text> reports;
};

}  // namespace korvalen
