/*
 * Mirrors a FileList in a one-column tree view and passes the user's actions back. Attach makes
 * the widget the list's observer and rebuilds the rows; the entry callbacks then follow each
 * change, reading the attached list, with list position p shown at row p − 1. After each mouse and
 * key event the list's selection is shown again. Mouse, key and drop events go out as signals, and
 * drag_over_effect decides whether a drag is taken.
 */
#include "gui/file_list_widget.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QUrl>

#include "gui/key_codes.h"
#include "gui/qt_text.h"
#include "platform/native_name.h"

namespace korvalen {

// One local file URL is enough; a drag of only remote links gives false.
bool OffersLocalFiles(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return false;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return true;
  }
  return false;
}

// Non-local URLs are dropped; a URL with a host, such as a network share, keeps toLocalFile's
// form.
std::vector<Text> LocalFilePaths(const QMimeData* data) {
  std::vector<Text> paths;
  if (data == nullptr) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    if (!url.host().isEmpty()) {
      paths.push_back(ToText(url.toLocalFile()));
      continue;
    }
    // toLocalFile decodes the path's bytes as UTF-8 and loses the others; its encoded form
    // keeps every byte of the name.
    paths.push_back(
        PathFromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())));
  }
  return paths;
}

FileListWidget::FileListWidget(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(1);
  setHeaderLabels({QString()});
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(false);
  setAcceptDrops(true);
  // Item views receive drag events through the viewport, so it must accept drops as well as the
  // widget.
  viewport()->setAcceptDrops(true);
  setDropIndicatorShown(false);
  // Tracking makes mouseMoveEvent run with no button held, so MouseMove is also emitted while
  // hovering.
  setMouseTracking(true);
  header()->setStretchLastSection(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Every change of current row, by mouse or keys, goes to UserSelected; the list-driven updates
  // block this signal.
  connect(this, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) { UserSelected(current); });
}

// Detaching takes this widget off the list's observers before it is destroyed.
FileListWidget::~FileListWidget() { Detach(); }

void FileListWidget::Attach(FileList& list) {
  Detach();
  list_ = &list;
  list_->AddObserver(this);
  Rebuild();
}

void FileListWidget::Detach() {
  if (list_ != nullptr) list_->RemoveObserver(this);
  list_ = nullptr;
}

void FileListWidget::Rebuild() {
  // Blocked signals keep clear and the refill from reaching UserSelected and changing the list's
  // selection.
  const QSignalBlocker blocker(this);
  clear();
  if (list_ == nullptr) return;
  for (int position = 1; position <= list_->EntryCount(); ++position) EntryAdded(position);
  SelectionChanged(list_->SelectedEntry());
}

// The list's own changes never come back as a user's selection.
void FileListWidget::EntryAdded(int position) {
  const QSignalBlocker blocker(this);
  auto* item = new QTreeWidgetItem({ToQString(DisplayName(list_->EntryText(position)))});
  insertTopLevelItem(position - 1, item);
}

void FileListWidget::EntryChanged(int position) {
  if (QTreeWidgetItem* item = topLevelItem(position - 1)) {
    item->setText(0, ToQString(DisplayName(list_->EntryText(position))));
  }
}

void FileListWidget::EntryRemoved(int position) {
  const QSignalBlocker blocker(this);
  // The taken row is deleted here; the highlight then follows the list's selection after the
  // removal.
  delete takeTopLevelItem(position - 1);
  SelectionChanged(list_->SelectedEntry());
}

void FileListWidget::EntriesCleared() {
  const QSignalBlocker blocker(this);
  clear();
}

void FileListWidget::SelectionChanged(std::optional<int> position) {
  const QSignalBlocker blocker(this);
  // No position, or one without a row, clears both selection and current item; position 3 selects
  // row index 2.
  QTreeWidgetItem* item = position ? topLevelItem(*position - 1) : nullptr;
  if (item == nullptr) {
    clearSelection();
    setCurrentItem(nullptr);
    return;
  }
  setCurrentItem(item);
  item->setSelected(true);
}

void FileListWidget::UserSelected(QTreeWidgetItem* item) {
  if (list_ == nullptr || item == nullptr) return;
  const int index = indexOfTopLevelItem(item);
  // Row index 0 is entry 1; the comparison leaves an already selected entry untouched.
  if (index >= 0 && list_->SelectedEntry() != index + 1) list_->SelectEntry(index + 1);
}

std::optional<int> FileListWidget::EntryAt(int x, int y) const {
  // Past the visible rows the view would still name a row, one scrolled out of sight.
  if (!viewport()->rect().contains(x, y)) return std::nullopt;
  QTreeWidgetItem* item = itemAt(QPoint(x, y));
  // A point in the viewport below the last row gives no item and so no position.
  if (item == nullptr) return std::nullopt;
  return indexOfTopLevelItem(item) + 1;
}

void FileListWidget::EnsureEntryVisible(int position) {
  if (QTreeWidgetItem* item = topLevelItem(position - 1)) scrollToItem(item);
}

// The first row's drawn height; with no rows or a zero height, the font's line height stands in.
int FileListWidget::RowHeight() const {
  if (topLevelItemCount() > 0) {
    const int height = visualItemRect(topLevelItem(0)).height();
    if (height > 0) return height;
  }
  return fontMetrics().height();
}

void FileListWidget::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // MouseDown goes out before the view handles the press; ItemClick follows only when the press
  // lands on a row.
  emit MouseDown(ButtonState(event->button()), ShiftState(event->modifiers()), at.x(), at.y());
  QTreeWidget::mousePressEvent(event);
  if (const std::optional<int> position = EntryAt(at.x(), at.y())) emit ItemClick(*position);
  ShowListSelection();
}

void FileListWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  emit MouseMove(ButtonState(event->buttons()), ShiftState(event->modifiers()), at.x(), at.y());
  // With a button held the move is the entry move's; the view's own drag-select stays out.
  if (event->buttons() == Qt::NoButton) QTreeWidget::mouseMoveEvent(event);
}

void FileListWidget::mouseReleaseEvent(QMouseEvent* event) {
  QTreeWidget::mouseReleaseEvent(event);
  ShowListSelection();
  const QPoint at = event->position().toPoint();
  emit MouseUp(ButtonState(event->button()), ShiftState(event->modifiers()), at.x(), at.y());
}

void FileListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidget::mouseDoubleClickEvent(event);
  ShowListSelection();
  emit DblClick();
}

void FileListWidget::keyPressEvent(QKeyEvent* event) {
  // Listeners get the key as a virtual key code before the view moves the current row for it.
  emit KeyDown(VirtualKeyCode(event->key()), ShiftState(event->modifiers()));
  QTreeWidget::keyPressEvent(event);
  ShowListSelection();
}

// The view's own mouse and key handling can drop or move the highlight (a press on the
// highlighted row released elsewhere clears it); the list's selection is what Delete and a
// double-click act on, so that is what stays highlighted.
void FileListWidget::ShowListSelection() {
  if (list_ != nullptr) SelectionChanged(list_->SelectedEntry());
}

void FileListWidget::DecideDrag(QDropEvent* event) const {
  // The callback gets whether local files are offered and the proposed action; no callback or a
  // result of 0 refuses the drag, any other result becomes the drop action.
  const int proposed = static_cast<int>(event->proposedAction());
  const int effect =
      drag_over_effect ? drag_over_effect(OffersLocalFiles(event->mimeData()), proposed) : 0;
  if (effect == 0) {
    event->ignore();
    return;
  }
  event->setDropAction(static_cast<Qt::DropAction>(effect));
  event->accept();
}

void FileListWidget::dragEnterEvent(QDragEnterEvent* event) { DecideDrag(event); }

void FileListWidget::dragMoveEvent(QDragMoveEvent* event) { DecideDrag(event); }

void FileListWidget::dropEvent(QDropEvent* event) {
  // Only local file paths are emitted; other URLs in the drop are left out.
  event->acceptProposedAction();
  emit Dropped(LocalFilePaths(event->mimeData()));
}

}  // namespace korvalen
