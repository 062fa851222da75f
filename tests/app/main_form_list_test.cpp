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
