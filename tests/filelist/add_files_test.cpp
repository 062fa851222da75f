/*
 * Exercises AddSelectedFiles, which asks a file dialog for JSON files and appends each chosen path
 * to a FileList. The fixture writes a few files into a temporary folder, fakes the dialog and the
 * window services, and uses the native file system, so a chosen path that does not exist is
 * refused with BadFileNameMessage. Each test checks the dialog request, the entries added in
 * order, the messages shown to the user, and the error reports.
 */
#include "filelist/add_files.h"

#include <gtest/gtest.h>

#include "support/fake_file_dialog.h"
#include "support/fake_window_services.h"
#include "support/native_path.h"
#include "support/temp_dir.h"

namespace korvalen {
namespace {

// The fixture also writes a .txt file, a ~ file and a dot-file, which the handler is expected to
// add like any other chosen file.
class AddFilesTest : public ::testing::Test {
 protected:
  AddFilesTest() {
    dir.WriteFile("Data/a.json", "{}");
    dir.WriteFile("Data/b.json", "{}");
    dir.WriteFile("Data/notes.txt", "");
    dir.WriteFile("Data/~temp.json", "{}");
    dir.WriteFile("Data/.hidden.json", "{}");  // attribute value 34
  }
  Text P(std::string_view relative) const { return dir.Path(relative); }
  std::vector<Text> Texts() const {
    std::vector<Text> texts;
    // FileList entries are numbered from 1 to EntryCount.
    for (int i = 1; i <= list.EntryCount(); ++i) texts.push_back(list.EntryText(i));
    return texts;
  }
  // Each Click runs the handler once on the same list, so entries pile up across clicks unless
  // they are cleared.
  void Click() { AddSelectedFiles(list, dialog, NativeFileSystem(), window); }

  TempDir dir;
  FileList list;
  FakeFileDialog dialog;
  FakeWindowServices window;
};

TEST_F(AddFilesTest, AsksForJsonFilesWithAClearedResult) {
  Click();
  ASSERT_EQ(dialog.requests.size(), 1u);
  const FileDialogRequest& request = dialog.requests[0];
  EXPECT_EQ(request.title, u"Add File(s) - Hold Ctrl to select multiple files");
  EXPECT_EQ(request.filter, u"JSON Files (*.json)|*.json|");
  EXPECT_TRUE(request.multiple_selection);
  EXPECT_EQ(request.file_name, u"");
  // With dialog.answer left empty the dialog acts as if cancelled, and nothing is added.
  EXPECT_EQ(list.EntryCount(), 0);  // cancelled
  EXPECT_TRUE(window.messages.empty());
  EXPECT_TRUE(window.reports.empty());
}

TEST_F(AddFilesTest, AddsTheChosenFiles) {
  struct Case {
    const char* name;
    std::vector<Text> chosen;
    std::vector<Text> added;
    std::vector<Text> messages;
  };
  const Text missing = P("Data/missing.json");
  // Doubled separators are collapsed only when several files are chosen, while a single file is
  // kept exactly as returned. A missing file gets one message and the files around it are still
  // added.
  const std::vector<Case> cases = {
      {"several, in the dialog's order",
       {P("Data/b.json"), P("Data/a.json")},
       {P("Data/b.json"), P("Data/a.json")},
       {}},
      {"several, doubled separators collapsed",
       {P("Data//a.json"), dir.path() + WithNativeSeparators(u"//Data/b.json")},
       {P("Data/a.json"), P("Data/b.json")},
       {}},
      {"one, exactly as returned", {P("Data//a.json")}, {P("Data//a.json")}, {}},
      {"no type, temporary or hidden test",
       {P("Data/notes.txt"), P("Data/~temp.json"), P("Data/.hidden.json")},
       {P("Data/notes.txt"), P("Data/~temp.json"), P("Data/.hidden.json")},
       {}},
      {"one missing", {missing}, {}, {BadFileNameMessage(missing)}},
      {"one of three missing",
       {P("Data/a.json"), missing, P("Data/b.json")},
       {P("Data/a.json"), P("Data/b.json")},
       {BadFileNameMessage(missing)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture is shared by all the cases, so the list and the messages are reset before each
    // one.
    list.ClearEntries();
    window.messages.clear();
    dialog.answer = c.chosen;
    Click();
    EXPECT_EQ(Texts(), c.added);
    EXPECT_EQ(window.messages, c.messages);
    EXPECT_TRUE(window.reports.empty());
  }
}

TEST_F(AddFilesTest, TheBadNameMessageNamesThePathAsTested) {
  EXPECT_EQ(BadFileNameMessage(u"/x/y.json"),
            u"/x/y.json\r\rwas not added because it has bad characters in the filename.");
}

TEST_F(AddFilesTest, TheSameFileChosenTwiceGivesTwoEntries) {
  dialog.answer = {P("Data/a.json")};
  Click();
  Click();
  EXPECT_EQ(Texts(), (std::vector<Text>{P("Data/a.json"), P("Data/a.json")}));
}

TEST_F(AddFilesTest, TooManyFilesForTheDialogAddsNothing) {
  dialog.answer = {P("Data/a.json"), P("Data/b.json")};
  // This failure code becomes a user message suggesting the other button, not an error report, and
  // nothing is added.
  dialog.failure = RuntimeError{kDialogBufferTooSmall, u"too small"};
  Click();
  EXPECT_EQ(list.EntryCount(), 0);
  EXPECT_EQ(window.messages, std::vector<Text>{u"You've selected too many files to add.\r\r"
                                               u"Please try adding via the \"Add All\" button."});
  EXPECT_TRUE(window.reports.empty());
}

TEST_F(AddFilesTest, OtherDialogFailuresAreReported) {
  // Any other dialog failure becomes a formatted error report, with no user message and no
  // entries.
  dialog.failure = RuntimeError{kInvalidArgument, u"No dialog"};
  Click();
  EXPECT_EQ(list.EntryCount(), 0);
  EXPECT_TRUE(window.messages.empty());
  EXPECT_EQ(window.reports,
            std::vector<Text>{u"No dialog\r\nin Tindrel2021/08/31.Form1.PushButton8_Click at line "
                              u"100\r\rPlease email screenshot of this message to " +
                              Text(kSupportAddress)});
}

}  // namespace
}  // namespace korvalen
