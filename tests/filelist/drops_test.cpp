/*
 * Tests how dropped paths join the file list. A dropped file goes in as its text stands, even when
 * hidden, temporary, repeated or spelled with a doubled slash. A dropped folder is replaced, where
 * it stands, by the admissible files of its whole tree. Paths that vanish or fail are passed over
 * without a report, and folders skipped by the scan anywhere in the drop are gathered into one
 * message.
 */
#include "filelist/drops.h"

#include <gtest/gtest.h>

#include "filelist/folder_scan.h"
#include "support/fake_window_services.h"
#include "support/fault_file_system.h"
#include "support/temp_dir.h"

namespace korvalen {
namespace {

// Beside the files that should be admitted, the fixture tree holds a temporary name, hidden files
// and a subfolder, so each exclusion has something to act on.
class DropsTest : public ::testing::Test {
 protected:
  DropsTest() {
    dir.WriteFile("X/a.json", "{}");
    dir.WriteFile("X/readme.txt", "");
    dir.WriteFile("X/~tmp.json", "{}");
    dir.WriteFile("X/.hidden", "");  // 34
    dir.WriteFile("X/Sub/c.csv", "");
    dir.WriteFile("Y/b.json", "{}");
    dir.WriteFile("notes.txt", "");
    dir.WriteFile("data.json", "{}");
    dir.WriteFile("~draft.json", "{}");
    dir.WriteFile(".secret.json", "{}");  // 34
  }
  Text P(std::string_view relative) const { return dir.Path(relative); }
  std::vector<Text> Texts() const {
    std::vector<Text> texts;
    for (int i = 1; i <= list.EntryCount(); ++i) texts.push_back(list.EntryText(i));
    return texts;
  }

  TempDir dir;
  FileList list;
  FakeWindowServices window;
};

// When a file list is dragged, the effect offered by the source is passed through unchanged; any
// other drag gets kDropEffectNone.
TEST(DragOverTest, OnlyAFileListMayBeDropped) {
  EXPECT_EQ(DragOverEffect(true, 1), 1);
  EXPECT_EQ(DragOverEffect(true, 7), 7);
  EXPECT_EQ(DragOverEffect(false, 1), kDropEffectNone);
  EXPECT_EQ(DragOverEffect(false, 0), kDropEffectNone);
}

TEST_F(DropsTest, FilesAreAddedExactlyAsDroppedInTheDroppedOrder) {
  AddDroppedPaths(list, NativeFileSystem(), window,
                  {P("notes.txt"), P("data.json"), P("~draft.json"), P(".secret.json"),
                   dir.path() + u"//data.json", P("vanished.json"), P("data.json")});
  EXPECT_EQ(Texts(),
            (std::vector<Text>{P("notes.txt"), P("data.json"), P("~draft.json"), P(".secret.json"),
                               dir.path() + u"//data.json", P("data.json")}));
  EXPECT_TRUE(window.reports.empty());
}

// Folder X yields a.json, readme.txt and then Sub/c.csv: every extension counts, but ~tmp.json and
// .hidden are left out.
TEST_F(DropsTest, FoldersAddEveryAdmissibleFileWhereTheyStandInTheDrop) {
  AddDroppedPaths(list, NativeFileSystem(), window, {P("Y"), P("notes.txt"), P("X")});
  EXPECT_EQ(Texts(), (std::vector<Text>{P("Y/b.json"), P("notes.txt"), P("X/a.json"),
                                        P("X/readme.txt"), P("X/Sub/c.csv")}));
  EXPECT_TRUE(window.pointer_changes.empty()) << "a drop does not show the hourglass";
}

TEST_F(DropsTest, FoldersSkippedAnywhereInTheDropAreNamedInOneMessage) {
  dir.MakeFolder("X/\xce\xa9");
  dir.MakeFolder("Y/tab\there");
  AddDroppedPaths(list, NativeFileSystem(), window, {P("X"), P("Y")});
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_TRUE(window.messages[0].starts_with(u"2 folders were skipped by the scan:"));
  EXPECT_NE(window.messages[0].find(P("X/\xce\xa9")), Text::npos);
  EXPECT_NE(window.messages[0].find(P("Y/tab\there")), Text::npos);
}

// Both failing paths drop out without a report, and the rest keep their dropped order.
TEST_F(DropsTest, AFailingPathIsPassedOverAndTheRestFollow) {
  FaultFileSystem fs;
  // The hidden file is looked up (its read-only bit decides) and fails: X is passed over.
  fs.Fail(FsOperation::kAttributes, P("X/.hidden"), RuntimeError{kInvalidArgument, u"odd"});
  fs.Fail(FsOperation::kAttributes, P("notes.txt"), RuntimeError{kPermissionDenied, u"denied"});
  AddDroppedPaths(list, fs, window, {P("X"), P("notes.txt"), P("Y"), P("data.json")});
  EXPECT_EQ(Texts(), (std::vector<Text>{P("Y/b.json"), P("data.json")}));
  EXPECT_TRUE(window.reports.empty());
}

}  // namespace
}  // namespace korvalen
