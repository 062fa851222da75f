/*
 * Connects the file list's events to the list operations: the two add buttons, drag and drop, the
 * command line, removal, clearing and moving entries by dragging. Each handler passes the form's
 * list, view and services to a free function, or passes the event to the entry mover. The mover
 * keeps the drag state from one mouse event to the next, through MouseDown, ItemClick, MouseMove
 * and MouseUp.
 */
#include <utility>

#include "app/main_form.h"
#include "filelist/add_files.h"
#include "filelist/add_folder.h"
#include "filelist/drops.h"
#include "filelist/list_edit.h"
#include "platform/path_style.h"

namespace korvalen {

void MainForm::PushButton8_Click() {
  AddSelectedFiles(file_list_, services_.file_dialog, services_.file_system, view_);
}

void MainForm::PushButton9_Click() {
  AddFolderTree(file_list_, services_.folder_browser, settings_, services_.file_system, view_);
}

// An event handler like the others, though it needs none of the form's state.
// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
int MainForm::ListView1_OLEDragOver(bool offers_file_list, int proposed_effect) {
  return DragOverEffect(offers_file_list, proposed_effect);
}

void MainForm::ListView1_OLEDragDrop(const std::vector<Text>& paths) {
  AddDroppedPaths(file_list_, services_.file_system, view_, paths);
}

// Each non-empty argument becomes a full path. A relative one is joined to the working folder with
// exactly one separator, so "a.json" taken from "/home/u" or from "/home/u/" gives
// "/home/u/a.json".
void MainForm::OpenCommandLinePaths(const std::vector<Text>& arguments,
                                    const Text& working_folder) {
  // Windows names a whole path also by its drive ("C:...") or a leading "\".
  const auto is_absolute = [](const Text& argument) {
    // Empty arguments are skipped before this check is called, so front() always has a character
    // to read.
    if (argument.front() == u'/') return true;
    return kNativePathStyle == PathStyle::kWindows &&
           (argument.front() == u'\\' || (argument.size() >= 2 && argument[1] == u':'));
  };
  std::vector<Text> paths;
  for (const Text& argument : arguments) {
    if (argument.empty()) continue;  // names nothing
    if (is_absolute(argument)) {
      paths.push_back(argument);
    } else if (!working_folder.empty() && working_folder.back() == kNativeSeparator) {
      paths.push_back(working_folder + argument);
    } else {
      Text path = working_folder;
      path += kNativeSeparator;
      path += argument;
      paths.push_back(std::move(path));
    }
  }
  // When no path is left, no drop is made, so the list and the view stay untouched.
  if (!paths.empty()) ListView1_OLEDragDrop(paths);
}

void MainForm::ListView1_DblClick() { RemoveSelectedEntry(file_list_, view_); }

void MainForm::ListView1_KeyDown(int key_code, int shift) {
  ListKeyDown(file_list_, view_, key_code, shift);
}

void MainForm::PushButton4_Click() { ClearList(file_list_, view_); }

void MainForm::ListView1_MouseDown(int /*button*/, int /*shift*/, int /*x*/, int /*y*/) {
  mover_.MouseDown();
}

void MainForm::ListView1_ItemClick(int position) { mover_.ItemClick(position); }

void MainForm::ListView1_MouseMove(int /*button*/, int /*shift*/, int x, int y) {
  mover_.MouseMove(x, y);
}

void MainForm::ListView1_MouseUp(int /*button*/, int /*shift*/, int /*x*/, int /*y*/) {
  mover_.MouseUp();
}

}  // namespace korvalen
