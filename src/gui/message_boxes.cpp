/*
 * Shows the window's message boxes as modal QMessageBox dialogs through one helper, after turning
 * the product's CR and CR LF line breaks into the LF a Qt label breaks at.
 */
#include "gui/message_boxes.h"

#include <QMessageBox>

#include "gui/qt_text.h"

namespace korvalen {
namespace {

int ShowBox(QWidget* parent, QMessageBox::Icon icon, TextView title, TextView text,
            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton default_button) {
  QMessageBox box(icon, ToQString(title), ToQString(DisplayLineBreaks(text)), buttons, parent);
  // Plain text, so that a '<' or '&' in a message is shown as it is and not read as rich-text
  // markup.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(default_button);
  // exec blocks until the box closes and returns the StandardButton chosen; AskYesNo treats every
  // answer but Yes as false.
  return box.exec();
}

}  // namespace

Text DisplayLineBreaks(TextView text) {
  Text result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kCr) {
      result.push_back(kLf);
      // CR LF becomes a single LF, so "a\r\nb\rc" gives "a\nb\nc"; a lone LF is copied unchanged.
      if (i + 1 < text.size() && text[i + 1] == kLf) ++i;
    } else {
      result.push_back(text[i]);
    }
  }
  return result;
}

void QtMessageBoxes::Inform(const Text& title, const Text& text) {
  ShowBox(parent_, QMessageBox::NoIcon, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtMessageBoxes::AskYesNo(const Text& title, const Text& question) {
  return ShowBox(parent_, QMessageBox::NoIcon, title, question, QMessageBox::Yes | QMessageBox::No,
                 QMessageBox::Yes) == QMessageBox::Yes;
}

void QtMessageBoxes::ShowErrorReport(const Text& report) {
  ShowBox(parent_, QMessageBox::Warning, kErrorReportTitle, report, QMessageBox::Ok,
          QMessageBox::Ok);
}

}  // namespace korvalen
