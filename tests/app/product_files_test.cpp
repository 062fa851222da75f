/*
 * Tests how the product finds its own files. FolderRelativeTo resolves a relative path, always
 * written with "/", against a native folder. ProductFiles looks each name up beside the executable
 * first and then in the installed data folder. The last test builds a MainForm whose bin/ folder
 * holds nothing, so start-up, the sample record, the buttons and the list pictures can pass only
 * by reaching files under share/korvalen. Expected paths go through WithNativeSeparators so the
 * comparisons hold whichever separator the platform uses.
 */
#include "app/product_files.h"

#include <gtest/gtest.h>

#include <string>

#include "app/main_form.h"
#include "app/scramble.h"
#include "main_form_fixture.h"
#include "support/fake_window_services.h"
#include "support/native_path.h"
#include "support/temp_dir.h"

namespace korvalen {
namespace {

// Each ".." drops one trailing folder name, while "." and doubled slashes add nothing, and a plain
// name is appended. For example, "/opt/k/bin" with "../../share/korvalen" loses "bin" and then
// "k", giving "/opt/share/korvalen"; "/bin" climbs to the root and gives "/share/korvalen".
TEST(FolderRelativeToTest, EachParentStepDropsOneName) {
  const struct {
    Text folder;
    Text relative;
    Text expected;
  } cases[] = {
      {u"/usr/bin", u"../share/korvalen", u"/usr/share/korvalen"},
      {u"/opt/k/bin", u"../../share/korvalen", u"/opt/share/korvalen"},
      {u"/bin", u"../share/korvalen", u"/share/korvalen"},
      {u"/usr/games", u"./../share//korvalen", u"/usr/share/korvalen"},
      {u"/opt/korvalen", u"data", u"/opt/korvalen/data"},
  };
  // All cases share one EXPECT, so the relative part is streamed to name the case that failed.
  for (const auto& c : cases) {
    // The relative part is always written with "/"; the folders are native paths.
    EXPECT_EQ(FolderRelativeTo(WithNativeSeparators(c.folder), c.relative),
              WithNativeSeparators(c.expected))
        << Utf8FromText(c.relative);
  }
  // InstalledDataFolderOf must give the same folder as the first case gives for "/usr/bin".
  EXPECT_EQ(InstalledDataFolderOf(WithNativeSeparators(u"/usr/bin")),
            WithNativeSeparators(u"/usr/share/korvalen"));
}

// Every name given to Find starts with "/" and is appended to a folder. The bin folder is tried
// first, and it is also the answer when neither folder holds the name.
TEST(ProductFilesTest, BesideTheExecutableFirstThenTheDataFolder) {
  TempDir root;
  const Text bin = root.MakeFolder("bin");
  const Text data = root.MakeFolder("share/korvalen");
  root.WriteFile("bin/HAND-M.CUR", "beside");
  root.WriteFile("share/korvalen/HAND-M.CUR", "installed");
  root.WriteFile("share/korvalen/drag.ico", "installed");
  root.MakeFolder("share/korvalen/Samples");
  root.WriteFile("bin/x/.keep", "");  // a folder "x" without the skin in it
  // Only share/korvalen has x/o.cjs, while a folder "x" does exist in bin/. A lookup that checked
  // only the first folder name would wrongly stop in bin/.
  root.WriteFile("share/korvalen/x/o.cjs", "installed");
  ProductFiles files(NativeFileSystem(), bin, data);

  // Builds each expected path the way Find is expected to: the folder text followed by the name in
  // native separators.
  const auto in = [](const Text& folder, TextView name) {
    return folder + WithNativeSeparators(name);
  };
  EXPECT_EQ(files.Find(u"/HAND-M.CUR"), in(bin, u"/HAND-M.CUR"));    // both: beside wins
  EXPECT_EQ(files.Find(u"/drag.ico"), in(data, u"/drag.ico"));       // installed only
  EXPECT_EQ(files.Find(u"/Samples"), in(data, u"/Samples"));         // a folder counts too
  EXPECT_EQ(files.Find(u"/x/o.cjs"), in(data, u"/x/o.cjs"));         // the whole name decides
  EXPECT_EQ(files.Find(u"/nowhere.txt"), in(bin, u"/nowhere.txt"));  // missing: where it was
}

// An installed layout: the executable in bin/, its files only in share/korvalen/.
class InstalledLayoutTest : public MainFormTest {
 protected:
  // Replaces form on each call. The fixture's exe folder gets a bin/ subfolder, which is passed as
  // the last MainFormServices argument.
  MainForm& InstalledForm() {
    form = std::make_unique<MainForm>(
        view, MainFormServices{fs, store, dialog, browser, shell, clock, random, Desktop(),
                               exe.MakeFolder("bin")});
    return *form;
  }
  // Expected absolute path of a file in the installed data folder; the name must begin with "/".
  Text Data(std::string_view name) {
    return exe.path() + WithNativeSeparators(u"/share/korvalen" + TextFromAscii(name));
  }

  std::unique_ptr<MainForm> form;
};

// Every file exists only under share/korvalen, so each expectation below holds only if that folder
// was searched after bin/ came up empty.
TEST_F(InstalledLayoutTest, StartUpAndTheButtonsUseTheInstalledFiles) {
  exe.WriteFile("share/korvalen/Samples/a.json", "{}");
  exe.WriteFile("share/korvalen/x/o.cjs", "QWidget { color: red; }");
  exe.WriteFile("share/korvalen/HAND-M.CUR", "cursor");
  exe.WriteFile("share/korvalen/drag.ico", "pointer");
  // After Form_Load, the view should hold the text of x/o.cjs as its style sheet and the installed
  // cursor path, and memory should hold a "Snapshot" entry.
  InstalledForm().Form_Load();

  EXPECT_EQ(view.style_sheets, std::vector<Text>{u"QWidget { color: red; }"});
  EXPECT_EQ(view.custom_pointer_file, Data("/HAND-M.CUR"));
  FakeWindowServices events;
  // The entry is unscrambled with kSampleRecordKey. A match shows the samples path was stored in
  // the plain ScrambleText form.
  EXPECT_EQ(UnscrambleText(memory.values.at(u"Snapshot"), kSampleRecordKey, events),
            Data("/Samples/a.json"));
  // Answering yes to the button's question lets it fill the file list with the sample and open the
  // Samples folder, with its trailing slash, in the shell.
  view.answer_yes = true;
  form->PushButton5_Click();
  EXPECT_EQ(form->file_list().EntryCount(), 1);
  EXPECT_EQ(form->file_list().EntryText(1), Data("/Samples/a.json"));
  EXPECT_EQ(shell.opened_folders, std::vector<Text>{Data("/Samples/")});
  form->ListView1_ItemClick(1);  // a move's pointer
  EXPECT_EQ(view.list_view.picture_requests, std::vector<Text>{Data("/drag.ico")});
  // No error reports, since every lookup found a file.
  EXPECT_TRUE(view.reports.empty());
}

}  // namespace
}  // namespace korvalen
