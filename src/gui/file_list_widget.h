// ListView1: shows the FileList as rows of one column and reports the list's raw events.
#pragma once

#include <QTreeWidget>
#include <functional>
#include <optional>
#include <vector>

#include "filelist/file_list.h"
#include "platform/text.h"

class QMimeData;

namespace korvalen {

// True when a drag carries at least one local file.
bool OffersLocalFiles(const QMimeData* data);
// The dragged local files as paths, in the order the source put them.
std::vector<Text> LocalFilePaths(const QMimeData* data);

class FileListWidget : public QTreeWidget, public FileListObserver {
  Q_OBJECT

 public:
  explicit FileListWidget(QWidget* parent = nullptr);
  ~FileListWidget() override;

  // Follows `list` from now on; Detach stops before the list goes away.
  void Attach(FileList& list);
  void Detach();

  // Decides a drag's effect (0 refuses it) from whether it offers files and the proposed one.
  std::function<int(bool offers_files, int proposed_effect)> drag_over_effect;

  // Positions count from 1.
  std::optional<int> EntryAt(int x, int y) const;
  void EnsureEntryVisible(int position);
  int RowHeight() const;

  void EntryAdded(int position) override;
  void EntryChanged(int position) override;
  void EntryRemoved(int position) override;
  void EntriesCleared() override;
  void SelectionChanged(std::optional<int> position) override;

 signals:
  // Buttons and shift states in the handlers' numbering (key_codes.h); x, y in the viewport.
  void MouseDown(int button, int shift, int x, int y);
  void ItemClick(int position);
  void MouseMove(int button, int shift, int x, int y);
  void MouseUp(int button, int shift, int x, int y);
  void DblClick();
  void KeyDown(int key_code, int shift);
  void Dropped(const std::vector<Text>& paths);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void Rebuild();
  void UserSelected(QTreeWidgetItem* item);
  void ShowListSelection();
  void DecideDrag(QDropEvent* event) const;

  FileList* list_ = nullptr;
};

}  // namespace korvalen
