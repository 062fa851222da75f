/*
 * Checks how the window records the files in the Samples folder beside the executable and adds
 * them back later. At first start-up, Form_Load stores a scrambled, sorted list of the folder's
 * files under Snapshot. PushButton5_Click unscrambles that record, adds each listed file that
 * still exists and is not already in the list, then asks whether to open the folder. Tests restart
 * the window over the same store to show which start-ups rewrite the record and which only read
 * it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/main_form.h"
#include "app/scramble.h"
#include "main_form_fixture.h"
#include "support/fake_window_services.h"

namespace korvalen {
namespace {

using ::testing::ElementsAre;

class SampleFilesTest : public MainFormTest {
 protected:
  Text Unscrambled(const Text& text) {
    FakeWindowServices events;
    // Undoes the scrambling with the same key the window uses, so tests can compare against plain
    // paths.
    return UnscrambleText(text, kSampleRecordKey, events);
  }
};

TEST_F(SampleFilesTest, FirstStartUpRecordsTheSamplesScrambled) {
  exe.WriteFile("Samples/b.json", "{}");
  exe.WriteFile("Samples/a.json", "[]");
  exe.MakeFolder("Samples/sub");
  Form().Form_Load();

  // Files are recorded in sorted order, joined by a bar; the subfolder is left out even though
  // b.json was written first.
  const Text plain = Exe("/Samples/a.json") + u"|" + Exe("/Samples/b.json");
  const Text stored = memory.values.at(u"Snapshot");
  // Scrambling keeps the length and changes the characters, so the record is neither empty nor
  // plain.
  EXPECT_EQ(stored.size(), plain.size());
  EXPECT_NE(stored, plain);
  EXPECT_EQ(Unscrambled(stored), plain);
  // Recorded once: a second start-up leaves the record alone.
  exe.WriteFile("Samples/c.json", "{}");
  // A non-empty record is never rewritten, so c.json, added after it, stays out of the record.
  Restart().Form_Load();
  EXPECT_EQ(memory.values.at(u"Snapshot"), stored);
  for (const std::string& line : view.log) EXPECT_FALSE(line.starts_with("write Snapshot"));
}

TEST_F(SampleFilesTest, ButtonAddsRecordedFilesOnceAndAlwaysAsks) {
  exe.WriteFile("Samples/a.json", "{}");
  exe.WriteFile("Samples/b.json", "{}");
  Form().Form_Load();
  exe.WriteFile("Samples/c.json", "{}");  // after the record: never loaded
  std::filesystem::remove(exe.Native("Samples/b.json"));

  // b.json is in the record but no longer exists, and c.json exists but was never recorded, so
  // only a.json is added. The second press adds nothing again because a.json is already listed.
  Form().PushButton5_Click();
  EXPECT_THAT(Entries(), ElementsAre(Exe("/Samples/a.json")));
  view.answer_yes = true;
  Form().PushButton5_Click();
  EXPECT_THAT(Entries(), ElementsAre(Exe("/Samples/a.json")));

  EXPECT_THAT(view.questions,
              ElementsAre(u"Would you like this software to open the folder where these sample "
                          u"files are stored (so that you can view them before working with "
                          u"them)?",
                          kOpenSamplesQuestion));
  // Only the "Yes" answer opens the folder, with its trailing separator, so the first press opens
  // nothing.
  EXPECT_THAT(shell.opened_folders, ElementsAre(Exe("/Samples/")));
  EXPECT_TRUE(view.reports.empty());
}

// A home folder named in Cyrillic or Greek is common; Windows-1252 holds neither.
TEST_F(SampleFilesTest, SamplesUnderAPathOutsideTheCodePageAreRecordedAndLoaded) {
  const Text folder =
      exe.MakeFolder("\xce\xa8\xcf\x85\xcf\x87\xce\xae/\xd0\x90\xd0\xbd\xd0\xbd\xd0\xb0");
  exe.WriteFile("\xce\xa8\xcf\x85\xcf\x87\xce\xae/\xd0\x90\xd0\xbd\xd0\xbd\xd0\xb0/Samples/a.json",
                "{}");
  exe.WriteFile("\xce\xa8\xcf\x85\xcf\x87\xce\xae/\xd0\x90\xd0\xbd\xd0\xbd\xd0\xb0/Samples/b.json",
                "{}");
  // Each run builds a new form on a fresh view, so the second run reads the record the first one
  // stored instead of writing it.
  for (int run = 0; run < 2; ++run) {  // the record, then a later start-up that only reads it
    view = FakeFormView{};
    view.answer_yes = true;
    MainForm form(view, MainFormServices{fs, store, dialog, browser, shell, clock, random,
                                         Desktop(), folder});
    form.Form_Load();
    form.PushButton5_Click();
    std::vector<Text> entries;
    for (int i = 1; i <= form.file_list().EntryCount(); ++i) {
      entries.push_back(form.file_list().EntryText(i));
    }
    EXPECT_THAT(entries, ElementsAre(folder + WithNativeSeparators(u"/Samples/a.json"),
                                     folder + WithNativeSeparators(u"/Samples/b.json")));
    EXPECT_TRUE(view.reports.empty());
  }
  EXPECT_EQ(memory.values.at(u"Snapshot").front(), u'\u0100');
  // "Yes" shows the files just added, selected in the opened folder.
  const auto added = ElementsAre(folder + WithNativeSeparators(u"/Samples/a.json"),
                                 folder + WithNativeSeparators(u"/Samples/b.json"));
  // Each run's "Yes" shows both files, because both were added again to that run's new list.
  EXPECT_THAT(shell.shown_files, ElementsAre(added, added));
}

TEST_F(SampleFilesTest, OnlyAnExactlyEqualListedPathCountsAsPresent) {
  exe.WriteFile("Samples/a.json", "{}");
  exe.WriteFile("Samples/b.json", "{}");
  Form().Form_Load();
  Form().file_list().AddEntry(Exe("/Samples/a.json"));
  // An entry that differs only by letter case or by a doubled separator does not match, so b.json
  // is still added. a.json matches exactly and is skipped.
  Form().file_list().AddEntry(Exe("/samples/B.json"));
  Form().file_list().AddEntry(Exe("//Samples/b.json"));
  Form().PushButton5_Click();
  EXPECT_THAT(Entries(), ElementsAre(Exe("/Samples/a.json"), Exe("/samples/B.json"),
                                     Exe("//Samples/b.json"), Exe("/Samples/b.json")));
  EXPECT_FALSE(Form().ListContainsPath(Exe("/Samples/A.json")));
}

TEST_F(SampleFilesTest, NoRecordAddsNothingButStillAsks) {
  exe.WriteFile("Samples/a.json", "{}");
  // With no record, nothing is added, but the question is still asked. The fake's default answer
  // is no, so no folder opens.
  Form().PushButton5_Click();  // no Snapshot key at all
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(view.questions.size(), 1u);
  EXPECT_TRUE(shell.opened_folders.empty());
}

TEST_F(SampleFilesTest, EmptySamplesFolderIsRecordedEmptyAndTriedAgain) {
  exe.MakeFolder("Samples");
  Form().Form_Load();
  // An empty Samples folder stores an empty record. Unlike a non-empty one, it is recorded again
  // at the next start-up.
  EXPECT_EQ(memory.values.at(u"Snapshot"), u"");
  exe.WriteFile("Samples/late.json", "{}");
  Restart().Form_Load();
  EXPECT_EQ(Unscrambled(memory.values.at(u"Snapshot")), Exe("/Samples/late.json"));
}

TEST_F(SampleFilesTest, FailureAbandonsTheRestAndIsReported) {
  exe.WriteFile("Samples/a.json", "{}");
  Form().Form_Load();
  // The failure comes from the event pump inside the button handler. The handler's trap reports it
  // under its own place, before any file is added or the question is asked.
  view.on_events = [] { throw RuntimeError{7, u"Out of memory"}; };
  Form().PushButton5_Click();
  ASSERT_EQ(view.reports.size(), 1u);
  EXPECT_EQ(view.reports[0],
            u"Out of memory\r\nin Tindrel2021/08/31.Form1.PushButton5_Click at line 100\r\r"
            u"Please email screenshot of this message to support@korvalen.example");
  EXPECT_TRUE(Entries().empty());
  EXPECT_TRUE(view.questions.empty());
}

TEST_F(SampleFilesTest, ClosingTheWindowMidRecordUnwindsPastTheTrap) {
  exe.WriteFile("Samples/a.json", "{}");
  Form().Form_Load();
  // Closing the window during the handler raises ShutdownRequested. It passes through the error
  // trap without a report and leaves the list and questions untouched.
  view.on_events = [&] { Form().Form_Unload(); };
  EXPECT_THROW(Form().PushButton5_Click(), ShutdownRequested);
  EXPECT_TRUE(view.reports.empty());
  EXPECT_TRUE(view.questions.empty());
  EXPECT_TRUE(Entries().empty());
}

}  // namespace
}  // namespace korvalen
