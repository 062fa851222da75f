// One run of the program: the window Form1 and the MainForm that drives it, wired together.
#pragma once

#include <memory>
#include <vector>

#include "app/main_form.h"
#include "gui/main_window.h"
#include "gui/message_boxes.h"

namespace korvalen {

class MainSession {
 public:
  MainSession(MessageBoxes& messages, MainFormServices services);
  ~MainSession();
  MainSession(const MainSession&) = delete;
  MainSession& operator=(const MainSession&) = delete;

  // Form_Load, then the window is shown; the paths named on the command line (relative ones
  // from the current folder) are then dropped on its list.
  void Start(const std::vector<Text>& command_line_paths = {});

  MainWindow& window() { return *window_; }
  MainForm& form() { return *form_; }

 private:
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<MainForm> form_;
};

}  // namespace korvalen
