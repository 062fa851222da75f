// WindowServices that record what the core shows and asks of the window.
#pragma once

#include <functional>
#include <vector>

#include "platform/window_services.h"

namespace korvalen {

class FakeWindowServices : public WindowServices {
 public:
  void ShowMessage(const Text& text) override { messages.push_back(text); }
  void ShowErrorReport(const Text& report) override { reports.push_back(report); }
  WindowPointer Pointer() const override { return pointer; }
  void SetPointer(WindowPointer value) override {
    pointer = value;
    pointer_changes.push_back(value);
  }
  // Counts the call, then runs `on_pending_events` (another handler, or a closing window).
  void ProcessPendingEvents() override {
    ++pending_event_calls;
    if (on_pending_events) on_pending_events();
  }

  std::vector<Text> messages;
  std::vector<Text> reports;
  WindowPointer pointer = WindowPointer::kDefault;
  std::vector<WindowPointer> pointer_changes;
  int pending_event_calls = 0;
  std::function<void()> on_pending_events;
};

}  // namespace korvalen
