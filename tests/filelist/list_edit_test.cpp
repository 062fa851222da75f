/*
 * Tests the list editing actions: removing the selected entry, the key handler that removes on one
 * key code, and clearing the list. Each does nothing while the window pointer is the hourglass. A
 * failure inside ClearList goes to the window as a report rather than out to the caller.
 */
#include "filelist/list_edit.h"

#include <gtest/gtest.h>

#include "support/fake_window_services.h"

namespace korvalen {
namespace {

class ListEditTest : public ::testing::Test {
 protected:
  ListEditTest() {
    for (const char16_t* path : {u"A", u"B", u"C"}) list.AddEntry(path);
  }
  std::vector<Text> Texts() const {
    std::vector<Text> texts;
    for (int i = 1; i <= list.EntryCount(); ++i) texts.push_back(list.EntryText(i));
    return texts;
  }

  FileList list;
  FakeWindowServices window;
};

// After a removal nothing is selected, so a second call finds no entry and leaves the two
// remaining ones.
TEST_F(ListEditTest, RemovesTheSelectedEntry) {
  list.SelectEntry(2);
  RemoveSelectedEntry(list, window);
  EXPECT_EQ(Texts(), (std::vector<Text>{u"A", u"C"}));
  RemoveSelectedEntry(list, window);  // the removal left nothing selected
  EXPECT_EQ(list.EntryCount(), 2);
}

TEST_F(ListEditTest, OnlyDeleteRemovesWhateverTheShiftState) {
  struct Case {
    int key_code;
    int shift;
    int entries_left;
  };
  // Code 46 removes the selected entry whatever the shift value; codes 8, 45 and 13 leave all
  // three entries.
  const Case cases[] = {{46, 0, 2}, {46, 1, 2}, {46, 7, 2}, {8, 0, 3}, {45, 0, 3}, {13, 0, 3}};
  for (const Case& c : cases) {
    FileList fresh;
    for (const char16_t* path : {u"A", u"B", u"C"}) fresh.AddEntry(path);
    fresh.SelectEntry(1);
    ListKeyDown(fresh, window, c.key_code, c.shift);
    EXPECT_EQ(fresh.EntryCount(), c.entries_left) << "key " << c.key_code << " shift " << c.shift;
  }
}

// No report is raised either: each call returns quietly.
TEST_F(ListEditTest, NothingChangesWhileTheHourglassShows) {
  list.SelectEntry(1);
  window.pointer = WindowPointer::kHourglass;
  RemoveSelectedEntry(list, window);
  ListKeyDown(list, window, kDeleteKeyCode, 0);
  ClearList(list, window);
  EXPECT_EQ(Texts(), (std::vector<Text>{u"A", u"B", u"C"}));
  EXPECT_TRUE(window.reports.empty());
}

TEST_F(ListEditTest, ClearListEmptiesTheListSilently) {
  ClearList(list, window);
  EXPECT_EQ(list.EntryCount(), 0);
  ClearList(list, window);  // an empty list: nothing to do, nothing shown
  EXPECT_TRUE(window.messages.empty());
  EXPECT_TRUE(window.reports.empty());
}

// A view that fails while following the list shows how a failure inside the clear is reported.
class FailingObserver : public FileListObserver {
 public:
  void EntriesCleared() override { throw RuntimeError{5, u"Display failed"}; }
};

// The report carries the error's message, the procedure and line it is credited to, and a request
// to send a screenshot to kSupportAddress.
TEST_F(ListEditTest, ClearListReportsAFailureAndEnds) {
  FailingObserver observer;
  list.AddObserver(&observer);
  ClearList(list, window);
  ASSERT_EQ(window.reports.size(), 1u);
  EXPECT_EQ(window.reports[0],
            u"Display failed\r\nin Tindrel2021/08/31.Form1.PushButton4_Click at line 102\r\r"
            u"Please email screenshot of this message to " +
                Text(kSupportAddress));
}

}  // namespace
}  // namespace korvalen
