// The add-files dialog over QFileDialog.
#pragma once

#include <QString>

#include "platform/file_dialog.h"

class QWidget;

namespace korvalen {

// "Name|pattern|..." pairs as a Qt filter list: "JSON Files (*.json)|*.json|" becomes
// "JSON Files (*.json)". A name that does not show its pattern gets it appended.
QString QtFilterFor(TextView filter);

class QtFileDialog : public FileDialog {
 public:
  explicit QtFileDialog(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  // Qt hands back whole paths, so there is no result buffer to overflow.
  std::vector<Text> ShowOpen(const FileDialogRequest& request) override;

 private:
  QWidget* parent_;
};

}  // namespace korvalen
