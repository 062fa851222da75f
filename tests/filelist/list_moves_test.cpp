#include "filelist/list_moves.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fake_list_view.h"
#include "support/fake_window_services.h"

namespace korvalen {
namespace {

// Rows are 20 pixels high and the list shows 10 of them: row n spans y = 20(n-1) .. 20n-1.
int RowY(int position) { return (position - 1) * 20 + 10; }

class ListMovesTest : public ::testing::Test {
 protected:
  void Fill(std::initializer_list<const char16_t*> paths) {
    for (const char16_t* path : paths) list.AddEntry(path);
    view.entry_count = list.EntryCount();
  }
  std::vector<Text> Texts() const {
    std::vector<Text> texts;
    for (int i = 1; i <= list.EntryCount(); ++i) texts.push_back(list.EntryText(i));
    return texts;
  }
  // Press on `from`, pass over each row of `over`, release.
  void Move(int from, std::vector<int> over) {
    mover.MouseDown();
    mover.ItemClick(from);
    for (int row : over) mover.MouseMove(5, RowY(row));
    mover.MouseUp();
  }

  FileList list;
  FakeListView view;
  FakeWindowServices window;
  EntryMover mover{list, view, window, u"/opt/korvalen/drag.ico"};
};

TEST_F(ListMovesTest, CarriesThePathOnePlaceAtATime) {
  struct Case {
    const char* name;
    int from;
    std::vector<int> over;
    std::vector<Text> expected;
    int selected;
  };
  const std::vector<Case> cases = {
      {"down over 2 and 3", 1, {2, 3}, {u"B", u"C", u"A"}, 3},
      {"up over 2 and 1", 3, {2, 1}, {u"C", u"A", u"B"}, 1},
      {"down then back up", 1, {2, 3, 2}, {u"B", u"A", u"C"}, 2},
      {"staying on its own row", 2, {2, 2}, {u"A", u"B", u"C"}, 2},
      {"below the last row", 1, {5}, {u"A", u"B", u"C"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list.ClearEntries();
    Fill({u"A", u"B", u"C"});
    Move(c.from, c.over);
    EXPECT_EQ(Texts(), c.expected);
    EXPECT_EQ(list.SelectedEntry(), c.selected);
    EXPECT_EQ(mover.DragItem(), c.selected);
  }
}

TEST_F(ListMovesTest, NothingIsExchangedOverAnEqualText) {
  Fill({u"A", u"X", u"A", u"B"});
  Move(1, {2, 3});
  // Over X the path moves to row 2; row 3 holds the same text, so it stays on row 2.
  EXPECT_EQ(Texts(), (std::vector<Text>{u"X", u"A", u"A", u"B"}));
  EXPECT_EQ(list.SelectedEntry(), 2);
}

TEST_F(ListMovesTest, MovingNeedsTheButtonHeld) {
  Fill({u"A", u"B", u"C"});
  mover.MouseDown();
  mover.ItemClick(1);
  mover.MouseUp();
  mover.MouseMove(5, RowY(3));
  EXPECT_EQ(Texts(), (std::vector<Text>{u"A", u"B", u"C"}));
  EXPECT_FALSE(mover.DragActive());
}

TEST_F(ListMovesTest, ARemovedOrClearedDragEntryExchangesNothingUntilTheNextClick) {
  Fill({u"A", u"B", u"C"});
  mover.MouseDown();
  mover.ItemClick(1);
  list.RemoveEntry(1);
  mover.MouseMove(5, RowY(2));
  EXPECT_EQ(Texts(), (std::vector<Text>{u"B", u"C"}));

  mover.ItemClick(1);
  list.ClearEntries();
  list.AddEntry(u"D");
  list.AddEntry(u"E");
  mover.MouseMove(5, RowY(2));
  EXPECT_EQ(Texts(), (std::vector<Text>{u"D", u"E"}));

  mover.ItemClick(1);
  mover.MouseMove(5, RowY(2));
  EXPECT_EQ(Texts(), (std::vector<Text>{u"E", u"D"}));
}

TEST_F(ListMovesTest, ADragEntryFollowsWhenEarlierEntriesAreRemoved) {
  Fill({u"A", u"B", u"C", u"D"});
  mover.MouseDown();
  mover.ItemClick(3);  // C
  list.RemoveEntry(1);
  EXPECT_EQ(mover.DragItem(), 2);
  mover.MouseMove(5, RowY(3));
  EXPECT_EQ(Texts(), (std::vector<Text>{u"B", u"D", u"C"}));
}

TEST_F(ListMovesTest, ScrollsTheNeighbourInNearTheListsEdges) {
  // Twenty entries, rows 6 to 15 shown; a row's neighbour scrolls in when the pointer is within
  // one row of the top or bottom edge.
  for (int i = 0; i < 20; ++i) list.AddEntry(Text(u"E").append(NumberText(i + 1)));
  view.entry_count = 20;
  view.first_visible = 6;
  struct Case {
    int from;
    int y;
    std::vector<int> scrolled;
  };
  const Case cases[] = {
      {7, 5, {5}},      // top row: the one above
      {7, 195, {16}},   // bottom row: the one below
      {9, 100, {}},     // the middle: none
      {19, 195, {16}},  // moving up into the bottom row still shows the one below
  };
  for (const Case& c : cases) {
    view.scrolled_to.clear();
    mover.MouseDown();
    mover.ItemClick(c.from);
    mover.MouseMove(5, c.y);
    mover.MouseUp();
    EXPECT_EQ(view.scrolled_to, c.scrolled) << "from " << c.from << " at y " << c.y;
  }
}

TEST_F(ListMovesTest, NoNeighbourBeyondTheFirstOrLastEntry) {
  Fill({u"A", u"B"});
  view.client_height = 40;  // both rows are edge rows
  Move(2, {1});
  Move(1, {2});
  EXPECT_TRUE(view.scrolled_to.empty());
  EXPECT_EQ(Texts(), (std::vector<Text>{u"A", u"B"}));  // moved up, then back down
}

TEST_F(ListMovesTest, PointersDuringAndAfterAMove) {
  Fill({u"A", u"B"});
  window.pointer = WindowPointer::kCustom;  // a button's hand
  mover.MouseDown();
  mover.ItemClick(1);
  EXPECT_EQ(view.picture_requests, std::vector<Text>{u"/opt/korvalen/drag.ico"});
  EXPECT_EQ(view.pointer, ListPointer::kPicture);
  EXPECT_TRUE(view.drag_out_manual);
  mover.MouseMove(5, RowY(2));
  EXPECT_EQ(window.pointer, WindowPointer::kDefault);
  mover.MouseUp();
  EXPECT_EQ(view.pointer, ListPointer::kArrow);

  window.pointer = WindowPointer::kHourglass;
  mover.MouseMove(5, RowY(1));
  EXPECT_EQ(window.pointer, WindowPointer::kHourglass) << "a busy window keeps its hourglass";
}

TEST_F(ListMovesTest, AMissingPictureLeavesTheNormalPointerAndTheMoveWorks) {
  Fill({u"A", u"B"});
  view.picture_loads = false;
  view.pointer = ListPointer::kArrow;
  Move(1, {2});
  // The normal pointer during the move; the release then shows the arrow as always.
  EXPECT_EQ(Texts(), (std::vector<Text>{u"B", u"A"}));
  EXPECT_EQ(view.pointer, ListPointer::kArrow);
  mover.MouseDown();
  mover.ItemClick(1);
  EXPECT_EQ(view.pointer, ListPointer::kNormal);
}

}  // namespace
}  // namespace korvalen
