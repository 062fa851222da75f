/*
 * Checks that the main window writes each option to the settings store the moment it changes, and
 * restores the stored format at start-up. Tests drive the window through its event handlers and
 * read back the store and the view's log, which records settings writes and control changes in one
 * sequence, so order matters as much as value. Browse cases run in sequence on one window, because
 * each browse starts where the previous one left off.
 */
#include <gtest/gtest.h>

#include "app/main_form.h"
#include "main_form_fixture.h"

namespace korvalen {
namespace {

using ::testing::ElementsAre;

// Option1_Click writes both option keys as the words True and False before switching Frame3. A
// check box value of 2 is stored as the digit, and an empty Text3 is written as an empty value.
TEST_F(MainFormTest, EachOptionChangeIsStoredAtOnce) {
  view.text1 = u"/out/";
  Form().Text1_Change();
  view.text2 = u"Root";
  Form().Text2_Change();
  view.text3 = u"";
  Form().Text3_Change();
  view.check1 = 2;
  Form().Check1_Click();
  view.option1 = true;
  view.option2 = false;
  Form().Option1_Click();
  EXPECT_THAT(view.log,
              ElementsAre("write Text1=/out/", "write Text2=Root", "write Text3=", "write Check1=2",
                          "write Option1=True", "write Option2=False", "Frame3 on"));
}

struct BrowseCase {
  const char* name;
  // Cases run in order on one window, so the cancel case expects the root left in Text1 by the
  // case before it.
  std::string chosen;  // relative to the temp folder; "/" is the root itself; "" cancels
  std::string text1;
  std::string last_folder_dot;
};

TEST_F(MainFormTest, BrowseButtonSetsTheFolderWithOneTrailingSeparator) {
  exe.MakeFolder("out");
  const std::string out = exe.Native("out");
  const std::string root = WithNativeSeparators("/");
  // A browse that returns a folder adds exactly one native separator for Text1, but stores
  // LastFolderDot without it.
  const BrowseCase cases[] = {
      {"a folder gains its separator", out, out + root, out},
      {"the root keeps its single separator", root, root, root},
      {"cancel changes nothing", "", root, root},
  };
  for (const BrowseCase& c : cases) {
    SCOPED_TRACE(c.name);
    browser.answer = TextFromUtf8Lossy(c.chosen);
    Form().PushButton1_Click();
    EXPECT_EQ(view.text1, TextFromUtf8Lossy(c.text1));
    EXPECT_EQ(memory.values[u"LastFolderDot"], TextFromUtf8Lossy(c.last_folder_dot));
    EXPECT_EQ(memory.values[u"Text1"], TextFromUtf8Lossy(c.text1));
  }
  // Each browse opened at the folder stored by the one before.
  ASSERT_EQ(browser.calls.size(), 3u);
  // The first browse starts from an empty folder because nothing is stored yet. Each later browse
  // starts at the LastFolderDot the previous one wrote.
  EXPECT_EQ(browser.calls[0].prompt, u"Please select folder:");
  EXPECT_EQ(browser.calls[0].start_folder, u"");
  EXPECT_EQ(browser.calls[1].start_folder, TextFromUtf8Lossy(out));
  EXPECT_EQ(browser.calls[2].start_folder, TextFromUtf8Lossy(root));
  EXPECT_TRUE(view.reports.empty());
}

TEST_F(MainFormTest, BrowseThatFailsIsReportedAndChangesNothing) {
  view.text1 = u"/kept/";
  // The failure is caught by the handler's error trap. The report carries the error text, the
  // handler's place and the support line, and neither Text1 nor the store changes.
  browser.failure = RuntimeError{70, u"Permission denied"};
  Form().PushButton1_Click();
  ASSERT_EQ(view.reports.size(), 1u);
  EXPECT_EQ(view.reports[0],
            u"Permission denied\r\nin Tindrel2021/08/31.Form1.PushButton1_Click at line 102\r\r"
            u"Please email screenshot of this message to support@korvalen.example");
  EXPECT_EQ(view.text1, u"/kept/");
  EXPECT_TRUE(memory.values.empty());
}

TEST_F(MainFormTest, ChoosingTheFolderAlreadyShownWritesOnlyLastFolderDot) {
  exe.MakeFolder("out");
  // Text1 already holds the chosen folder with its separator, so no Text1 write happens, and the
  // log shows only the LastFolderDot write.
  view.text1 = exe.Path("out/");
  browser.answer = exe.Path("out");
  Form().PushButton1_Click();
  EXPECT_THAT(view.log, ElementsAre("write LastFolderDot=" + exe.Native("out")));
}

}  // namespace
}  // namespace korvalen

namespace korvalen {
namespace {

TEST_F(MainFormTest, ChoosingAFormatStoresItAndEnablesTheBoxesItUses) {
  Form().Form_Load();
  view.log.clear();
  view.combo1 = u"xpath";
  Form().Combo1_Click();
  EXPECT_EQ(memory.values[u"Format"], u"xpath");
  // The Format write comes before the control changes. Xpath turns off both tag frames, elements
  // turns them on, and Check1 is on in both cases.
  EXPECT_THAT(view.log, ElementsAre("write Format=xpath", "Frame5 off", "Frame4 off", "Check1 on"));
  EXPECT_EQ(view.FormatChoice(), XmlFormat::kXpath);

  view.log.clear();
  view.combo1 = u"elements";
  Form().Combo1_Click();
  EXPECT_EQ(memory.values[u"Format"], u"elements");
  EXPECT_THAT(view.log,
              ElementsAre("write Format=elements", "Frame5 on", "Frame4 on", "Check1 on"));
}

TEST_F(MainFormTest, StoredFormatComesBackAndAnUnknownOneFallsBackToClassic) {
  struct Case {
    Text stored;
    Text shown;
    bool tags_enabled;
  };
  for (const Case& c : {Case{u"xpath", u"xpath", false}, Case{u"elements", u"elements", true},
                        Case{u"XPATH", u"classic", true}, Case{u"", u"classic", true}}) {
    SCOPED_TRACE(Utf8FromText(c.stored));
    memory.values[u"Format"] = c.stored;
    Restart().Form_Load();
    EXPECT_EQ(view.combo1, c.shown);
    EXPECT_EQ(memory.values[u"Format"], c.shown);  // an unknown value is written back
    EXPECT_EQ(view.frame5_enabled, c.tags_enabled);
    EXPECT_EQ(view.frame4_enabled, c.tags_enabled);
    EXPECT_TRUE(view.reports.empty());
  }
}

TEST_F(MainFormTest, InvalidTagForElementsShowsAMessageNamingTheBoxAndConvertsNothing) {
  Form().Form_Load();
  view.combo1 = u"elements";
  // A name containing a space is refused for the elements format with a plain message, not an
  // error report.
  view.text2 = u"my root";
  Form().file_list().AddEntry(u"/nowhere/a.json");
  Form().PushButton7_Click();
  EXPECT_EQ(view.messages.back(),
            u"The text in \"XML root tag:\" is not a valid XML name. Please change it.");
  EXPECT_TRUE(view.reports.empty());
}

}  // namespace
}  // namespace korvalen
