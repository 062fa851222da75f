#include "gui/main_session.h"

#include <QDir>
#include <utility>

#include "gui/qt_text.h"

namespace korvalen {

MainSession::MainSession(MessageBoxes& messages, MainFormServices services)
    : window_(std::make_unique<MainWindow>(messages)),
      form_(std::make_unique<MainForm>(*window_, std::move(services))) {
  window_->SetHandler(form_.get());
}

void MainSession::Start(const std::vector<Text>& command_line_paths) {
  window_->Load();
  if (window_->ended() || command_line_paths.empty()) return;
  form_->OpenCommandLinePaths(command_line_paths, ToText(QDir::currentPath()));
}

// The form owns the file list the window follows, so the window lets go of both first.
MainSession::~MainSession() {
  window_->SetHandler(nullptr);
  window_->DetachFileList();
  form_.reset();
  window_.reset();
}

}  // namespace korvalen
