/*
 * Sets a 0 to 100 range with centered visible text; setting a caption repaints, since text()
 * returns it.
 */
#include "gui/caption_progress_bar.h"

namespace korvalen {

CaptionProgressBar::CaptionProgressBar(QWidget* parent) : QProgressBar(parent) {
  setRange(0, 100);
  setValue(0);
  setTextVisible(true);
  setAlignment(Qt::AlignCenter);
}

void CaptionProgressBar::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

}  // namespace korvalen
