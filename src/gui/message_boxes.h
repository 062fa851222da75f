// The window's modal message boxes, behind an interface so tests answer them in advance.
#pragma once

#include "platform/error_trap.h"
#include "platform/text.h"

class QWidget;

namespace korvalen {

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // OK only, no icon.
  virtual void Inform(const Text& title, const Text& text) = 0;
  // Yes and No, no icon; true for Yes.
  virtual bool AskYesNo(const Text& title, const Text& question) = 0;
  // The warning icon, OK, titled "Application Error".
  virtual void ShowErrorReport(const Text& report) = 0;
};

// Real QMessageBox dialogs, modal to `parent`.
class QtMessageBoxes : public MessageBoxes {
 public:
  explicit QtMessageBoxes(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  void Inform(const Text& title, const Text& text) override;
  bool AskYesNo(const Text& title, const Text& question) override;
  void ShowErrorReport(const Text& report) override;

 private:
  QWidget* parent_;
};

// The product's line breaks are CR LF or lone CRs; a Qt label breaks lines only at LF.
Text DisplayLineBreaks(TextView text);

}  // namespace korvalen
