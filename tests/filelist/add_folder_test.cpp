/*
 * Exercises AddFolderTree, which asks a folder browser for a folder, stores the choice as
 * LastFolder, scans the tree for JSON files behind an hourglass pointer, and appends what it finds
 * to a FileList. Fakes stand in for the browser, the settings store and the window, and a
 * FaultFileSystem injects a failing attribute lookup. Checks cover the entries, the stored folder,
 * the browser's start folder, pointer changes, user messages and error reports. A final test
 * covers BrowseForFolder's handling of the path the browser returns.
 */
#include "filelist/add_folder.h"

#include <gtest/gtest.h>

#include "filelist/folder_scan.h"
#include "platform/path_style.h"
#include "support/fake_folder_browser.h"
#include "support/fake_window_services.h"
#include "support/fault_file_system.h"
#include "support/memory_settings_store.h"
#include "support/temp_dir.h"

namespace korvalen {
namespace {

class AddFolderTest : public ::testing::Test {
 protected:
  // The tree holds JSON files at two levels, a .txt file that must not be added, and an empty
  // folder that has a subfolder.
  AddFolderTest() {
    dir.WriteFile("Data/a.json", "{}");
    dir.WriteFile("Data/notes.txt", "");
    dir.WriteFile("Data/A/b.json", "{}");
    dir.MakeFolder("Empty/Sub");
  }
  Text P(std::string_view relative) const { return dir.Path(relative); }
  std::vector<Text> Texts() const {
    std::vector<Text> texts;
    for (int i = 1; i <= list.EntryCount(); ++i) texts.push_back(list.EntryText(i));
    return texts;
  }
  void Click() { AddFolderTree(list, browser, settings, NativeFileSystem(), window); }

  TempDir dir;
  FileList list;
  FakeFolderBrowser browser;
  MemorySettingsStore settings;
  FakeWindowServices window;
};

TEST_F(AddFolderTest, AddsTheJsonFilesOfTheChosenTreeAndRemembersTheFolder) {
  browser.answer = P("Data");
  Click();
  // In this tree, a.json in the chosen folder comes ahead of A/b.json from its subfolder.
  EXPECT_EQ(Texts(), (std::vector<Text>{P("Data/a.json"), P("Data/A/b.json")}));
  EXPECT_EQ(settings.values[u"LastFolder"], P("Data"));
  ASSERT_EQ(browser.calls.size(), 1u);
  EXPECT_EQ(browser.calls[0].prompt, u"Please select folder:");
  // With no LastFolder stored, the browser opens at its default, given as an empty start folder.
  EXPECT_EQ(browser.calls[0].start_folder, u"");
  EXPECT_TRUE(window.messages.empty());
  EXPECT_TRUE(window.reports.empty());
}

TEST_F(AddFolderTest, SkippedFoldersAreNamedInOneMessageAfterTheScan) {
  // Folders under these names are skipped as kBadName, and the files inside them are not added.
  dir.WriteFile("Data/\xce\xa9/lost.json", "{}");
  dir.WriteFile("Data/A/\xd0\x96/lost.json", "{}");
  browser.answer = P("Data");
  Click();
  EXPECT_EQ(Texts(), (std::vector<Text>{P("Data/a.json"), P("Data/A/b.json")}));
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0],
            SkippedFoldersMessage({{P("Data/\xce\xa9"), SkipReason::kBadName},
                                   {P("Data/A/\xd0\x96"), SkipReason::kBadName}}));
  // Shown once the hourglass has gone.
  EXPECT_EQ(window.pointer_changes.back(), WindowPointer::kDefault);
  EXPECT_TRUE(window.reports.empty());
}

TEST_F(AddFolderTest, AFolderGivenWithItsSeparatorGivesSingleSeparators) {
  browser.answer = P("Data") + kNativeSeparator;  // as a root comes back: "/"
  Click();
  // The separator returned with the folder is not doubled when file paths are joined to it.
  EXPECT_EQ(Texts(), (std::vector<Text>{P("Data/a.json"), P("Data/A/b.json")}));
}

// browser.answer is left empty, so the browse is cancelled: the stored folder is only used as the
// start folder, and nothing is written or added.
TEST_F(AddFolderTest, CancellingChangesNothing) {
  settings.values[u"LastFolder"] = P("Data");
  Click();
  EXPECT_EQ(browser.calls.at(0).start_folder, P("Data"));
  EXPECT_EQ(settings.values[u"LastFolder"], P("Data"));
  // No write happens at all, not even a rewrite of the same value.
  EXPECT_EQ(settings.writes, 0);
  EXPECT_EQ(list.EntryCount(), 0);
  EXPECT_TRUE(window.pointer_changes.empty());
}

// A stored folder that no longer exists is not passed to the browser, and the newly chosen folder
// is stored even though it adds no files.
TEST_F(AddFolderTest, AVanishedLastFolderLeavesTheBrowserAtItsDefault) {
  settings.values[u"LastFolder"] = P("Gone");
  browser.answer = P("Empty");
  Click();
  EXPECT_EQ(browser.calls.at(0).start_folder, u"");
  EXPECT_EQ(settings.values[u"LastFolder"], P("Empty"));  // stored though nothing is added
  EXPECT_EQ(list.EntryCount(), 0);
  EXPECT_TRUE(window.messages.empty());
}

TEST_F(AddFolderTest, TheHourglassShowsWhileTheTreeIsScanned) {
  browser.answer = P("Data");
  std::vector<WindowPointer> seen_during_scan;
  // The hook runs whenever the scan lets pending window events through, so it samples the pointer
  // mid-scan.
  window.on_pending_events = [&] { seen_during_scan.push_back(window.pointer); };
  Click();
  ASSERT_FALSE(seen_during_scan.empty());
  for (WindowPointer pointer : seen_during_scan) EXPECT_EQ(pointer, WindowPointer::kHourglass);
  // Exactly one change to the hourglass and one back to the default.
  EXPECT_EQ(window.pointer_changes,
            (std::vector<WindowPointer>{WindowPointer::kHourglass, WindowPointer::kDefault}));
}

TEST_F(AddFolderTest, ClosingTheWindowMidScanStillRestoresThePointer) {
  browser.answer = P("Data");
  // The event hook throws, which stands for the window closing partway through the scan.
  window.on_pending_events = [] { throw ShutdownRequested{}; };
  EXPECT_THROW(Click(), ShutdownRequested);
  // The exception passes through AddFolderTree, but the pointer is still restored first.
  EXPECT_EQ(window.pointer, WindowPointer::kDefault);
  // LastFolder is stored before the scan starts, while entries are added only after it, so none
  // are added here.
  EXPECT_EQ(settings.values[u"LastFolder"], P("Data"));
  EXPECT_EQ(list.EntryCount(), 0);
}

TEST_F(AddFolderTest, FailuresAreReportedAndTheRestStillRuns) {
  const Text tail = u"\r\rPlease email screenshot of this message to " + Text(kSupportAddress);
  const Text location = u"in Tindrel2021/08/31.Form1.PushButton9_Click at line ";

  browser.answer = P("Data");
  settings.write_failure = RuntimeError{kPermissionDenied, u"Store locked"};
  Click();
  // A failed settings write is reported, but the scan and the adding still run.
  EXPECT_EQ(window.reports, std::vector<Text>{u"Store locked\r\n" + location + u"104" + tail});
  EXPECT_EQ(Texts(), (std::vector<Text>{P("Data/a.json"), P("Data/A/b.json")}));
  EXPECT_EQ(window.pointer, WindowPointer::kDefault);

  window.reports.clear();
  browser.failure = RuntimeError{kInvalidArgument, u"No browser"};
  Click();
  EXPECT_EQ(window.reports, std::vector<Text>{u"No browser\r\n" + location + u"102" + tail});
  // A browser failure is reported and nothing is chosen, so the two entries from the first click
  // are all that remain.
  EXPECT_EQ(list.EntryCount(), 2);  // nothing chosen, nothing more added

  // A failure while adding ends the adding; the pointer still returns to normal.
  window.reports.clear();
  browser.failure.reset();
  settings.write_failure.reset();
  // A hidden file is looked up for its read-only bit; the lookup fails.
  dir.WriteFile("Data/.h.json", "{}");
  FaultFileSystem fs;
  // Only the attribute lookup for this one path fails.
  fs.Fail(FsOperation::kAttributes, P("Data/.h.json"), RuntimeError{kFileNotFound, u"Gone"});
  AddFolderTree(list, browser, settings, fs, window);
  EXPECT_EQ(window.reports, std::vector<Text>{u"Gone\r\n" + location + u"110" + tail});
  // The failed lookup ends the adding, so the list keeps only the earlier two entries.
  EXPECT_EQ(list.EntryCount(), 2);
  EXPECT_EQ(window.pointer, WindowPointer::kDefault);
}

TEST_F(AddFolderTest, TheBrowserGivesNoPathItCouldNotName) {
  struct Case {
    Text answer;
    Text chosen;
  };
  // That makes 260 characters: a slash and 259 x's.
  const Text long_path = u"/" + Text(259, u'x');
  const Case cases[] = {
      {P("Data"), P("Data")},
      {P("Data") + Text(1, u'\0') + u"junk", P("Data")},
      {long_path.substr(0, 259), long_path.substr(0, 259)},
      {long_path, u""},
      {u"", u""},
  };
  for (const Case& c : cases) {
    browser.answer = c.answer;
    EXPECT_EQ(BrowseForFolder(browser, NativeFileSystem(), u"Pick:", P("Data")), c.chosen);
  }
  // The start folder is passed to the browser unchanged.
  EXPECT_EQ(browser.calls.back().start_folder, P("Data"));
}

}  // namespace
}  // namespace korvalen
