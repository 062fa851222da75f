/*
 * Tests FileList, an ordered list addressed by positions that start at 1. Entries keep their order
 * and duplicates. The selection and each EntryRef follow their entry as earlier ones are removed,
 * and positions outside the list raise kSubscriptOutOfRange. Every change reaches the registered
 * observers as a notice, in call order.
 */
#include "filelist/file_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime_error.h"

namespace korvalen {
namespace {

std::vector<Text> Texts(const FileList& list) {
  std::vector<Text> texts;
  for (int i = 1; i <= list.EntryCount(); ++i) texts.push_back(list.EntryText(i));
  return texts;
}

FileList ListOf(std::initializer_list<const char16_t*> paths) {
  FileList list;
  for (const char16_t* path : paths) list.AddEntry(path);
  return list;
}

// Records notices as short strings so a sequence can be compared at once.
class NoticeLog : public FileListObserver {
 public:
  void EntryAdded(int p) override { log.push_back("added " + std::to_string(p)); }
  void EntryChanged(int p) override { log.push_back("changed " + std::to_string(p)); }
  void EntryRemoved(int p) override { log.push_back("removed " + std::to_string(p)); }
  void EntriesCleared() override { log.push_back("cleared"); }
  void SelectionChanged(std::optional<int> p) override {
    log.push_back("selected " + (p ? std::to_string(*p) : std::string("none")));
  }
  std::vector<std::string> log;
};

// A fresh list has no selection, and adding entries does not select any.
TEST(FileListTest, KeepsInsertionOrderAndDuplicates) {
  FileList list = ListOf({u"/d/b.json", u"/d/a.json", u"/d/b.json"});
  EXPECT_EQ(Texts(list), (std::vector<Text>{u"/d/b.json", u"/d/a.json", u"/d/b.json"}));
  EXPECT_FALSE(list.SelectedEntry().has_value());
}

// Removing B moves D from position 4 to 3, and the selection moves with it; removing the selected
// entry leaves nothing selected.
TEST(FileListTest, RemovingMovesLaterEntriesUpAndKeepsTheSelectionOnItsEntry) {
  FileList list = ListOf({u"A", u"B", u"C", u"D"});
  list.SelectEntry(4);
  list.RemoveEntry(2);
  EXPECT_EQ(Texts(list), (std::vector<Text>{u"A", u"C", u"D"}));
  EXPECT_EQ(list.SelectedEntry(), 3);  // still D

  list.RemoveEntry(3);
  EXPECT_FALSE(list.SelectedEntry().has_value());
  EXPECT_EQ(Texts(list), (std::vector<Text>{u"A", u"C"}));
}

// An EntryRef names one entry, not a position or a text: c goes from 3 to 2 after one removal, and
// no ref survives ClearEntries.
TEST(FileListTest, RefsFollowTheirEntryAndLapseWhenItGoes) {
  FileList list = ListOf({u"A", u"B", u"C"});
  const EntryRef c = list.RefAt(3);
  const EntryRef b = list.RefAt(2);
  list.RemoveEntry(1);
  EXPECT_EQ(list.PositionOf(c), 2);
  list.RemoveEntry(1);
  EXPECT_FALSE(list.PositionOf(b).has_value());
  list.ClearEntries();
  EXPECT_FALSE(list.PositionOf(c).has_value());
  list.AddEntry(u"C");
  EXPECT_FALSE(list.PositionOf(c).has_value()) << "a new entry with the same text is another";
}

// Each refused position leaves the list as it was, which the count of 1 at the end confirms.
TEST(FileListTest, PositionsOutsideTheListRaiseSubscriptOutOfRange) {
  FileList list = ListOf({u"A"});
  for (int position : {0, 2, -1}) {
    try {
      list.SelectEntry(position);
      ADD_FAILURE() << "no failure for position " << position;
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.number, kSubscriptOutOfRange);
    }
  }
  EXPECT_THROW(list.EntryText(2), RuntimeError);
  EXPECT_THROW(list.RemoveEntry(2), RuntimeError);
  EXPECT_EQ(list.EntryCount(), 1);
}

// Selecting 2 twice yields one notice. Removing the selected entry 2 is followed by "selected
// none", ClearEntries also ends the selection, and no notice arrives once the observer is removed.
TEST(FileListTest, TellsObserversEveryChange) {
  FileList list;
  NoticeLog notices;
  list.AddObserver(&notices);
  list.AddEntry(u"A");
  list.AddEntry(u"B");
  list.SelectEntry(2);
  list.SelectEntry(2);  // no change, no notice
  list.SetEntryText(1, u"Z");
  list.RemoveEntry(2);
  list.AddEntry(u"C");
  list.SelectEntry(1);
  list.ClearEntries();
  list.RemoveObserver(&notices);
  list.AddEntry(u"D");
  EXPECT_EQ(notices.log, (std::vector<std::string>{"added 1", "added 2", "selected 2", "changed 1",
                                                   "removed 2", "selected none", "added 2",
                                                   "selected 1", "cleared", "selected none"}));
}

}  // namespace
}  // namespace korvalen
