// A progress bar that shows a caption of its own instead of a percentage.
#pragma once

#include <QProgressBar>
#include <QString>

namespace korvalen {

class CaptionProgressBar : public QProgressBar {
 public:
  explicit CaptionProgressBar(QWidget* parent = nullptr);

  void SetCaption(const QString& caption);
  const QString& caption() const { return caption_; }

  // Shown as it is: a file name may hold "%v" or "%p", which a format would expand.
  QString text() const override { return caption_; }

 private:
  QString caption_;
};

}  // namespace korvalen
