// The folder chooser over QFileDialog's directory mode.
#pragma once

#include "platform/folder_browser.h"

class QWidget;

namespace korvalen {

class QtFolderBrowser : public FolderBrowser {
 public:
  explicit QtFolderBrowser(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  // The prompt is the chooser's title.
  Text ChooseFolder(const Text& prompt, const Text& start_folder) override;

 private:
  QWidget* parent_;
};

}  // namespace korvalen
