#include <gtest/gtest.h>

#include "app/main_form.h"
#include "main_form_fixture.h"

namespace korvalen {
namespace {

using ::testing::ElementsAre;

class ListEventsTest : public MainFormTest {};

TEST_F(ListEventsTest, AddersFillTheListTheWindowShows) {
  const Text chosen = exe.WriteFile("in/chosen.json", "{}");
  const Text scanned = exe.WriteFile("tree/sub/scanned.json", "{}");
  dialog.answer = {chosen};
  Form().PushButton8_Click();
  browser.answer = exe.Path("tree");
  Form().PushButton9_Click();
  EXPECT_EQ(Form().ListView1_OLEDragOver(false, 1), 0);
  EXPECT_EQ(Form().ListView1_OLEDragOver(true, 1), 1);
  const Text dropped = exe.WriteFile("notes.txt", "not JSON");
  Form().ListView1_OLEDragDrop({dropped});

  EXPECT_THAT(Entries(), ElementsAre(chosen, scanned, dropped));
  EXPECT_EQ(view.EntryCount(), 3);  // the window answers from the same list
  EXPECT_EQ(memory.values[u"LastFolder"], exe.Path("tree"));
  EXPECT_EQ(view.pointer, WindowPointer::kDefault);
}

// Runs on both systems: a whole path as the system spells it (a drive on Windows) is kept, a
// relative one joins the working folder with the system's own separator.
TEST_F(ListEventsTest, CommandLinePathsAreWholeOrJoinedAsTheSystemSpellsThem) {
  const Text absolute = exe.WriteFile("c.json", "{}");
  Form().Form_Load();
  Form().OpenCommandLinePaths({u"c.json", absolute}, exe.path());
  EXPECT_THAT(Entries(), ElementsAre(absolute, absolute));
}

TEST_F(ListEventsTest, CommandLinePathsAreDroppedOnTheList) {
  exe.WriteFile("dir/a.json", "{}");
  exe.WriteFile("dir/readme.txt", "text");
  exe.WriteFile("dir/~tmp.json", "{}");
  exe.WriteFile("notes.txt", "not JSON");
  const Text absolute = exe.WriteFile("b.json", "{}");
  Form().Form_Load();

  // Relative paths are taken from the working folder; files go in whatever their type, folders
  // are scanned by the drop's rules, all in the given order.
  Form().OpenCommandLinePaths({u"notes.txt", u"", u"dir", absolute, u"notes.txt"}, exe.path());
  const std::vector<Text> entries = Entries();
  ASSERT_EQ(entries.size(), 5u) << ::testing::PrintToString(entries);
  EXPECT_EQ(entries[0], Exe("/notes.txt"));
  EXPECT_THAT((std::vector<Text>{entries[1], entries[2]}),
              ::testing::UnorderedElementsAre(Exe("/dir/a.json"), Exe("/dir/readme.txt")));
  EXPECT_EQ(entries[3], absolute);
  EXPECT_EQ(entries[4], Exe("/notes.txt"));
  Form().file_list().ClearEntries();
  Form().OpenCommandLinePaths({u"notes.txt"}, exe.path() + kNativeSeparator);
  EXPECT_THAT(Entries(), ElementsAre(Exe("/notes.txt")));

  // No arguments: nothing happens at all.
  Form().file_list().ClearEntries();
  const std::vector<std::string> log_after = view.log;
  Form().OpenCommandLinePaths({}, exe.path());
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(view.log, log_after);
  EXPECT_TRUE(view.reports.empty());
}

TEST_F(ListEventsTest, RemovingClearingAndMovingEntries) {
  for (const char16_t* path : {u"/a", u"/b", u"/c", u"/d"}) Form().file_list().AddEntry(path);
  view.list_view.entry_count = 4;

  // Press on /a, move over rows 2 and 3 (20 pixels each), release: /a travels to 3.
  Form().ListView1_MouseDown(1, 0, 5, 5);
  Form().ListView1_ItemClick(1);
  Form().ListView1_MouseMove(1, 0, 5, 25);
  Form().ListView1_MouseMove(1, 0, 5, 45);
  Form().ListView1_MouseUp(1, 0, 5, 45);
  EXPECT_THAT(Entries(), ElementsAre(u"/b", u"/c", u"/a", u"/d"));
  EXPECT_EQ(Form().file_list().SelectedEntry(), 3);
  EXPECT_EQ(view.list_view.picture_requests, std::vector<Text>{Exe("/drag.ico")});
  EXPECT_EQ(view.list_view.pointer, ListPointer::kArrow);

  Form().ListView1_KeyDown(8, 0);  // Backspace: nothing
  Form().ListView1_DblClick();
  EXPECT_THAT(Entries(), ElementsAre(u"/b", u"/c", u"/d"));
  Form().file_list().SelectEntry(1);
  Form().ListView1_KeyDown(46, 1);
  EXPECT_THAT(Entries(), ElementsAre(u"/c", u"/d"));

  view.pointer = WindowPointer::kHourglass;
  Form().PushButton4_Click();
  EXPECT_EQ(Entries().size(), 2u);
  view.pointer = WindowPointer::kDefault;
  Form().PushButton4_Click();
  EXPECT_TRUE(Entries().empty());
}

TEST_F(ListEventsTest, StartConvertingRunsOverTheList) {
  Form().PushButton7_Click();
  EXPECT_THAT(view.messages, ElementsAre(u"No files added."));

  const Text input = exe.WriteFile("in/data.json", R"({"a":1})");
  Form().ListView1_OLEDragDrop({input});
  view.option1 = false;
  view.option2 = true;
  Form().PushButton7_Click();
  EXPECT_THAT(view.messages, ElementsAre(u"No files added.", u"Done."));
  EXPECT_TRUE(exe.Exists("in/data.xml"));
  EXPECT_EQ(view.progress_caption, u"Progress Bar");
  EXPECT_FALSE(Form().converter().ConversionBusy());
}

}  // namespace
}  // namespace korvalen
