/*
 * Tests the folder scan. GetSubDirectories2016 grows a FolderList from its start folders level by
 * level, and AddFilesOfFolders then adds the files of each listed folder that match a pattern and
 * pass the admission rules. Both take a FileSystem, so faults and attribute values can be
 * injected, and an optional FolderListings lets the second reuse the listings the first made.
 * Folders left out for their length or name go into an optional SkippedFolders, which
 * SkippedFoldersMessage turns into text; other failures are reported through the window services
 * while the scan goes on.
 */
#include "filelist/folder_scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>

#include "support/fake_window_services.h"
#include "support/fault_file_system.h"
#include "support/temp_dir.h"

namespace korvalen {
namespace {

std::vector<Text> Texts(const FileList& list) {
  std::vector<Text> texts;
  for (int i = 1; i <= list.EntryCount(); ++i) texts.push_back(list.EntryText(i));
  return texts;
}

// Reports chosen attribute values, for folders this platform cannot mark hidden and system.
class AttributeOverride : public FileSystem {
 public:
  explicit AttributeOverride(FileSystem& inner) : inner_(inner) {}
  std::map<Text, int> values;  // keyed by the path without trailing "/"; the root is "/"

  // A chosen value wins over the inner file system for a direct lookup, and List patches the same
  // values into listed entries, so a folder reads alike whichever way the scan asks about it.
  int Attributes(const Text& path) override {
    const auto found = values.find(Key(path));
    return found != values.end() ? found->second : inner_.Attributes(path);
  }
  std::vector<DirectoryEntry> List(const Text& folder) override {
    std::vector<DirectoryEntry> entries = inner_.List(folder);
    for (DirectoryEntry& entry : entries) {
      const auto found = values.find(Key(folder + u"/" + entry.name));
      if (found != values.end()) entry.attributes = found->second;
    }
    return entries;
  }
  bool CanOpenForReading(const Text& path) override { return inner_.CanOpenForReading(path); }
  bool CanOpenForAttributes(const Text& path) override { return inner_.CanOpenForAttributes(path); }
  std::int64_t ModificationTime(const Text& path) override { return inner_.ModificationTime(path); }
  std::optional<FileIdentity> Identity(const Text& path) override { return inner_.Identity(path); }
  std::unique_ptr<InputFile> OpenInput(const Text& path) override { return inner_.OpenInput(path); }
  std::unique_ptr<OutputFile> CreateOutput(const Text& path) override {
    return inner_.CreateOutput(path);
  }

 private:
  // Collapses runs of "/" and strips trailing ones, so a map key matches however the scan spells
  // the path: "/t//Data/S/" becomes "/t/Data/S", and "//" becomes "/" because the loop stops at
  // one character.
  static Text Key(Text path) {
    Text collapsed;
    for (char16_t c : path) {
      if (c != u'/' || collapsed.empty() || collapsed.back() != u'/') collapsed += c;
    }
    while (collapsed.size() > 1 && collapsed.back() == u'/') collapsed.pop_back();
    return collapsed;
  }
  FileSystem& inner_;
};

class FolderScanTest : public ::testing::Test {
 protected:
  Text P(std::string_view relative) const { return dir.Path(relative); }
  // The folder list entry of a folder under the temp folder: its path and "/".
  Text F(std::string_view relative) const {
    return relative.empty() ? dir.path() + u"/" : P(relative) + u"/";
  }

  // Runs the scan from one start folder, written with a trailing "/" as folder entries are.
  FolderList Collect(std::string_view start, bool recurse, FileSystem& fs) {
    FolderList folders{F(start)};
    GetSubDirectories2016(folders, recurse, fs, window);
    return folders;
  }

  TempDir dir;
  FakeWindowServices window;
  FileList list;
};

// The list is breadth-first, with all of Data's children before any grandchild, and without
// recursion only the first level joins. The count of 19 pending-event calls ties the scan's yields
// to this tree's shape, so adding or dropping a yield changes it.
TEST_F(FolderScanTest, CollectsTheTreeLevelByLevelAndAddsItsJsonFiles) {
  dir.WriteFile("Data/a.json", "{}");
  dir.WriteFile("Data/A/b.json", "{}");
  dir.MakeFolder("Data/A/A1");
  dir.MakeFolder("Data/B/B1");
  dir.WriteFile("Data/B/C/c.json", "{}");

  const FolderList folders = Collect("Data", true, NativeFileSystem());
  EXPECT_EQ(folders, (FolderList{F("Data"), F("Data/A"), F("Data/B"), F("Data/A/A1"),
                                 F("Data/B/B1"), F("Data/B/C")}));
  // Per folder examined and per subfolder listed, then per folder kept on each way back up.
  EXPECT_EQ(window.pending_event_calls, 19);

  AddFilesOfFolders(list, NativeFileSystem(), folders, u"*.json");
  EXPECT_EQ(Texts(list),
            (std::vector<Text>{P("Data/a.json"), P("Data/A/b.json"), P("Data/B/C/c.json")}));
  EXPECT_TRUE(window.reports.empty());

  EXPECT_EQ(Collect("Data", false, NativeFileSystem()),
            (FolderList{F("Data"), F("Data/A"), F("Data/B")}));
}

TEST_F(FolderScanTest, AdmitsOnlyTheFilesTheRulesAllow) {
  dir.WriteFile("Data/plain.json", "{}");
  dir.WriteFile("Data/~temp.json", "{}");
  dir.WriteFile("Data/.hidden.json", "{}");  // hidden + archive: exactly 34
  const Text read_only = dir.WriteFile("Data/.readonly.json", "{}");
  ASSERT_EQ(chmod(dir.Native("Data/.readonly.json").c_str(), 0444), 0);  // 35
  dir.WriteFile("Data/notes.txt", "");
  dir.MakeFolder("Data/folder.json");
  ASSERT_EQ(mkfifo(dir.Native("Data/pipe.json").c_str(), 0644), 0);
  dir.WriteFile("Data/bad\xff.json", "{}");  // not UTF-8: kept byte for byte
  ASSERT_EQ(symlink(dir.Native("Data/plain.json").c_str(), dir.Native("Data/link.json").c_str()),
            0);
  dir.WriteFile("Data/.cache/dot.json", "{}");  // a hidden folder (18) is scanned
  dir.WriteFile("Data/what?/q.json", "{}");
  dir.WriteFile("Data/del\x7f/d.json", "{}");
  dir.WriteFile("Data/\xc4\x80/x.json", "{}");  // U+0100, outside the code page
  dir.WriteFile("Data/raw\xff/r.json", "{}");   // a byte that is no character: outside too

  // The read-only bit must show in the attributes, or the .readonly.json case would prove nothing.
  ASSERT_EQ(NativeFileSystem().Attributes(read_only), 35);
  const FolderList folders = Collect("Data", true, NativeFileSystem());
  EXPECT_EQ(folders, (FolderList{F("Data"), F("Data/.cache"), F("Data/folder.json")}));
  AddFilesOfFolders(list, NativeFileSystem(), folders, u"*.json");
  EXPECT_EQ(Texts(list), (std::vector<Text>{P("Data/.readonly.json"), P("Data/bad\xff.json"),
                                            P("Data/link.json"), P("Data/plain.json"),
                                            P("Data/.cache/dot.json")}));
}

// Names sort without regard to case and, on a tie, upper case comes first, so B.json precedes
// b.json. The folder may be given with or without a trailing "/", and a missing folder yields
// nothing rather than failing.
TEST_F(FolderScanTest, FilesComeInOneOrderEverywhereAndMatchWithoutRegardToCase) {
  for (const char* name : {"b.json", "C.JSON", "B.json", "a.Json", "c.jsonx", "B.json.bak"}) {
    dir.WriteFile(std::string("Data/") + name, "{}");
  }
  const std::vector<Text> expected{u"a.Json", u"B.json", u"b.json", u"C.JSON"};
  EXPECT_EQ(GetFilesInFolder(NativeFileSystem(), P("Data"), u"*.json"), expected);
  EXPECT_EQ(GetFilesInFolder(NativeFileSystem(), F("Data"), u"*.json"), expected);
  EXPECT_TRUE(GetFilesInFolder(NativeFileSystem(), P("missing"), u"*.*").empty());
}

TEST_F(FolderScanTest, WildcardPatterns) {
  struct Case {
    Text name;
    Text pattern;
    bool matches;
  };
  // Matching covers the whole name and ignores case even beyond ASCII. "*" may match nothing, so
  // ".json" matches "*.json", and "*.*" matches README, which has no dot.
  const Case cases[] = {
      {u"a.json", u"*.json", true},
      {u"A.JSON", u"*.json", true},
      {u".json", u"*.json", true},
      {u"a.json.txt", u"*.json", false},
      {u"a.jso", u"*.json", false},
      {u"README", u"*.*", true},
      {u"ab.json", u"a?.json", true},
      {u"a.json", u"a?.json", false},
      {u"x.y.z", u"*.*.*", true},
      {u"abcabd", u"*abd", true},
      {u"\u00c9t\u00e9", u"\u00e9T\u00c9", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches)
        << Utf8FromText(c.name) << " ~ " << Utf8FromText(c.pattern);
  }
}

// The loop link leads back to Data and the sideways link to B, which is already listed, so neither
// adds a folder or repeats a file.
TEST_F(FolderScanTest, LinksCannotMakeAFolderItsOwnDescendant) {
  dir.WriteFile("Data/a.json", "{}");
  dir.WriteFile("Data/A/b.json", "{}");
  dir.WriteFile("Data/B/c.json", "{}");
  ASSERT_EQ(symlink(dir.Native("Data").c_str(), dir.Native("Data/A/loop").c_str()), 0);
  ASSERT_EQ(symlink("../B", dir.Native("Data/A/sideways").c_str()), 0);

  const FolderList folders = Collect("Data", true, NativeFileSystem());
  EXPECT_EQ(folders, (FolderList{F("Data"), F("Data/A"), F("Data/B")}));
  AddFilesOfFolders(list, NativeFileSystem(), folders, u"*.json");
  EXPECT_EQ(Texts(list),
            (std::vector<Text>{P("Data/a.json"), P("Data/A/b.json"), P("Data/B/c.json")}));
}

// Each folder appears once, at its real path when that lies in the tree: Alink and Zreal/Bsub give
// way to Zreal and Zreal/sub. Out lies outside the tree, so it is listed where first reached, as
// Data/Mout. Zreal/Nout, back and up all lead to folders already listed.
TEST_F(FolderScanTest, ARealFolderIsListedAtItsOwnPathNotAtALinkThatSortsFirst) {
  dir.WriteFile("Data/Zreal/sub/deep/d.json", "{}");
  dir.WriteFile("Out/o.json", "{}");
  dir.WriteFile("Out/inner/i.json", "{}");
  // Links that sort before what they lead to, two to a folder outside the tree, and loops.
  ASSERT_EQ(symlink("Zreal", dir.Native("Data/Alink").c_str()), 0);
  ASSERT_EQ(symlink("../Zreal/sub", dir.Native("Data/Zreal/Bsub").c_str()), 0);
  ASSERT_EQ(symlink(dir.Native("Out").c_str(), dir.Native("Data/Mout").c_str()), 0);
  ASSERT_EQ(symlink("../Out", dir.Native("Data/Zreal/Nout").c_str()), 0);
  ASSERT_EQ(symlink(dir.Native("Data").c_str(), dir.Native("Out/back").c_str()), 0);
  ASSERT_EQ(symlink("..", dir.Native("Out/inner/up").c_str()), 0);

  const FolderList folders = Collect("Data", true, NativeFileSystem());
  EXPECT_EQ(folders, (FolderList{F("Data"), F("Data/Mout"), F("Data/Zreal"), F("Data/Mout/inner"),
                                 F("Data/Zreal/sub"), F("Data/Zreal/sub/deep")}));
  AddFilesOfFolders(list, NativeFileSystem(), folders, u"*.json");
  EXPECT_EQ(Texts(list), (std::vector<Text>{P("Data/Mout/o.json"), P("Data/Mout/inner/i.json"),
                                            P("Data/Zreal/sub/deep/d.json")}));
  EXPECT_TRUE(window.reports.empty());
}

// The long link leads to B, which is listed at its own short path, so the deeper folders are
// reached within the limit and nothing is skipped.
TEST_F(FolderScanTest, ALongLinkPathDoesNotHideWhatTheShortRealPathReaches) {
  const std::string long_name(230, 'A');
  dir.WriteFile("Data/B/one/two/t.json", "{}");
  ASSERT_EQ(symlink("B", dir.Native("Data/" + long_name).c_str()), 0);
  ASSERT_GE(F("Data/" + long_name + "/one").size(), kFolderPathLimit);

  SkippedFolders skipped;
  FolderList folders{F("Data")};
  GetSubDirectories2016(folders, true, NativeFileSystem(), window, &skipped);
  AddFilesOfFolders(list, NativeFileSystem(), folders, u"*.json");
  EXPECT_EQ(Texts(list), std::vector<Text>{P("Data/B/one/two/t.json")});
  EXPECT_TRUE(skipped.empty());
}

TEST_F(FolderScanTest, FoldersSkippedForTheirLengthOrNameAreEachNamedOnce) {
  // A real deep tree: the folder whose path reaches the limit keeps its files, but nothing
  // below it is scanned.
  std::string deep = "Data";
  // Adds 50-character segments while one more would stay under kFolderPathLimit; too_deep is then
  // the first folder whose path reaches the limit.
  while (P(deep + "/" + std::string(50, 'd')).size() < kFolderPathLimit) {
    deep += "/" + std::string(50, 'd');
  }
  const std::string too_deep = deep + "/" + std::string(50, 'd');
  dir.WriteFile(too_deep + "/at_limit.json", "{}");
  dir.WriteFile(too_deep + "/below/lost.json", "{}");
  dir.WriteFile("Data/\xce\xa9mega/greek.json", "{}");  // U+03A9, outside Windows-1252
  dir.WriteFile("Data/tab\tname/t.json", "{}");
  // Other roads into the tree neither list the skipped folders nor name them twice.
  ASSERT_EQ(symlink(dir.Native("Data").c_str(), dir.Native("Data/again").c_str()), 0);
  ASSERT_EQ(symlink("\xce\xa9mega", dir.Native("Data/greek").c_str()), 0);
  ASSERT_EQ(symlink(dir.Native(too_deep + "/below").c_str(), dir.Native("Data/short").c_str()), 0);

  SkippedFolders skipped;
  FolderList folders{F("Data")};
  GetSubDirectories2016(folders, true, NativeFileSystem(), window, &skipped);
  // Each skipped folder is named once with its reason, with the bad names from the first level
  // before the deep one, even though the again, greek and short links lead to them a second time.
  EXPECT_EQ(skipped, (SkippedFolders{{P("Data/tab\tname"), SkipReason::kBadName},
                                     {P("Data/\xce\xa9mega"), SkipReason::kBadName},
                                     {P(too_deep), SkipReason::kPathTooLong}}));
  AddFilesOfFolders(list, NativeFileSystem(), folders, u"*.json");
  EXPECT_EQ(Texts(list), std::vector<Text>{P(too_deep + "/at_limit.json")});
  EXPECT_TRUE(window.reports.empty());
}

// Counts this process's open descriptors by listing /proc/self/fd.
std::size_t OpenDescriptorCount() {
  const auto fds = std::filesystem::directory_iterator("/proc/self/fd");
  return static_cast<std::size_t>(std::distance(begin(fds), end(fds)));
}

// A listed file must not keep its drive busy: nothing stays open once the files are added.
TEST_F(FolderScanTest, AddingAThousandFilesLeavesNoDescriptorOpen) {
  for (int i = 0; i < 1000; ++i) dir.WriteFile("Stick/f" + std::to_string(i) + ".json", "{}");
  const std::size_t before = OpenDescriptorCount();
  FolderList folders{F("Stick")};
  GetSubDirectories2016(folders, true, NativeFileSystem(), window);
  AddFilesOfFolders(list, NativeFileSystem(), folders, u"*.json");
  EXPECT_EQ(list.EntryCount(), 1000);
  EXPECT_EQ(OpenDescriptorCount(), before);
}

// One folder takes the singular form. With seven, the first five are written out with their
// reasons between blank lines, and the rest are summed as "and 2 more." SkippedFolderLine gives
// one folder on a single line.
TEST_F(FolderScanTest, TheSkipMessageCountsExplainsAndNamesTheFirstFew) {
  EXPECT_EQ(SkippedFoldersMessage({{u"/a/\u03a9", SkipReason::kBadName}}),
            u"1 folder was skipped by the scan:\r\r/a/\u03a9\r(the name holds a control "
            u"character, \"?\" or a character outside Windows-1252, so it was not scanned)");
  SkippedFolders many;
  for (char16_t c = u'1'; c <= u'7'; ++c)
    many.push_back({Text(u"/deep/") + c, SkipReason::kPathTooLong});
  const Text message = SkippedFoldersMessage(many);
  EXPECT_TRUE(
      message.starts_with(u"7 folders were skipped by the scan:\r\r/deep/1\r(the path "
                          u"is 260 characters or longer, so the folders below it were "
                          u"not scanned)\r\r/deep/2\r("));
  EXPECT_NE(message.find(u"/deep/5"), Text::npos);
  EXPECT_EQ(message.find(u"/deep/6"), Text::npos);
  EXPECT_TRUE(message.ends_with(u")\r\rand 2 more."));
  EXPECT_EQ(SkippedFolderLine(many[0]),
            u"skipped folder /deep/1: the path is 260 characters or longer, so the folders "
            u"below it were not scanned");
}

TEST_F(FolderScanTest, HiddenSystemFoldersBelowTheStartAreLeftOutWithTheirTree) {
  struct Case {
    int attributes;
    bool kept;
  };
  // Values 22 and 1046 leave out S together with S/Deep; 18, 23 and 1042 keep both, and S/Deep
  // then comes last, on its own level.
  const Case cases[] = {{22, false}, {1046, false}, {18, true}, {23, true}, {1042, true}};
  dir.MakeFolder("Data/A");
  dir.MakeFolder("Data/Z");
  dir.MakeFolder("Data/S/Deep");
  for (const Case& c : cases) {
    // A fresh override is made for each case, so one case's value cannot leak into the next.
    AttributeOverride fs(NativeFileSystem());
    fs.values[P("Data/S")] = c.attributes;
    const FolderList expected =
        c.kept ? FolderList{F("Data"), F("Data/A"), F("Data/S"), F("Data/Z"), F("Data/S/Deep")}
               : FolderList{F("Data"), F("Data/A"), F("Data/Z")};
    EXPECT_EQ(Collect("Data", true, fs), expected) << "attributes " << c.attributes;
  }
}

// A start folder marked 22 stays in the list but is not descended, while the root is descended
// whatever its attributes.
TEST_F(FolderScanTest, StartFoldersAreKeptButDescendedOnlyWhenRootOrAdmitted) {
  dir.MakeFolder("Data/A");
  AttributeOverride fs(NativeFileSystem());
  fs.values[P("Data")] = 22;
  EXPECT_EQ(Collect("Data", true, fs), FolderList{F("Data")});

  // The root is always descended. Only its first level: a whole-disk walk is no test.
  fs.values[u"/"] = 22;
  FolderList folders{u"//"};
  GetSubDirectories2016(folders, false, fs, window);
  ASSERT_GT(folders.size(), 1u);
  EXPECT_EQ(folders.front(), u"//");
  // The root keeps its "//" spelling, and its children join it with one "/", as in "//usr/".
  EXPECT_NE(std::find(folders.begin(), folders.end(), u"//usr/"), folders.end());
  EXPECT_TRUE(window.reports.empty());
}

// Permission denied and path not found leave out the unreadable folder and everything under it,
// with no report; its sibling's tree is still scanned.
TEST_F(FolderScanTest, UnreadableFoldersAreLeftOutSilently) {
  for (int number : {kPermissionDenied, kPathNotFound}) {
    dir.WriteFile("Data/A/a.json", "{}");
    dir.WriteFile("Data/A/A1/deep.json", "{}");
    dir.WriteFile("Data/B/b.json", "{}");
    dir.MakeFolder("Data/B/B1");
    FaultFileSystem fs;
    fs.Fail(FsOperation::kList, F("Data/A"), RuntimeError{number, u"unreadable"});
    const FolderList folders = Collect("Data", true, fs);
    EXPECT_EQ(folders, (FolderList{F("Data"), F("Data/B"), F("Data/B/B1")})) << number;
    EXPECT_TRUE(window.reports.empty()) << number;

    // A start folder that cannot be read leaves nothing to scan.
    fs.Fail(FsOperation::kList, F("Data"), RuntimeError{number, u"unreadable"});
    EXPECT_TRUE(Collect("Data", true, fs).empty()) << number;
  }
}

// Any other listing failure is reported once, with its message and the procedure and line it is
// credited to, and the scan carries on with the other folders.
TEST_F(FolderScanTest, OtherFailuresAreReportedAndTheScanGoesOn) {
  dir.MakeFolder("Data/A/A1");
  dir.MakeFolder("Data/B/B1");
  FaultFileSystem fs;
  fs.Fail(FsOperation::kList, F("Data/A"), RuntimeError{kFileNotFound, u"Listing failed"});
  const FolderList folders = Collect("Data", true, fs);
  // A stays (it exists) but nothing below it is known.
  EXPECT_EQ(folders, (FolderList{F("Data"), F("Data/A"), F("Data/B"), F("Data/B/B1")}));
  ASSERT_EQ(window.reports.size(), 1u);
  EXPECT_EQ(window.reports[0],
            u"Listing failed\r\nin Ombrel2021/08/31.AddFolder.GetSubDirectories2016 at line "
            u"112\r\rPlease email screenshot of this message to " +
                Text(kSupportAddress));
}

// Files are added in sorted order, so .a.json is already in when the lookup for .b.json fails. The
// error then leaves the call, and c.json is never reached.
TEST_F(FolderScanTest, AFailureWhileAddingFilesPassesToTheCaller) {
  // Only a hidden file needs its attributes looked up: its read-only bit decides.
  dir.WriteFile("Data/.a.json", "{}");
  ASSERT_EQ(chmod(dir.Native("Data/.a.json").c_str(), 0444), 0);
  dir.WriteFile("Data/.b.json", "{}");
  dir.WriteFile("Data/c.json", "{}");
  FaultFileSystem fs;
  fs.Fail(FsOperation::kAttributes, P("Data/.b.json"), RuntimeError{kFileNotFound, u"gone"});
  EXPECT_THROW(AddFilesOfFolders(list, fs, FolderList{F("Data")}, u"*.json"), RuntimeError);
  EXPECT_EQ(Texts(list), std::vector<Text>{P("Data/.a.json")});
}

// With FolderListings shared, each folder is listed once, Data and Sub, for two calls in all. Only
// paths the listing leaves open are looked up: the hidden files for their read-only bit, the link
// and the pipe, and never plain a.json or Sub/b.json.
TEST_F(FolderScanTest, AScanListsEachFolderOnceAndLooksUpOnlyWhatItsListingLeavesOpen) {
  dir.WriteFile("Data/a.json", "{}");
  dir.WriteFile("Data/.hidden.json", "{}");  // hidden and archive: left out, after a lookup
  dir.WriteFile("Data/.kept.json", "{}");
  ASSERT_EQ(chmod(dir.Native("Data/.kept.json").c_str(), 0444), 0);
  dir.WriteFile("Data/Sub/b.json", "{}");
  ASSERT_EQ(symlink("a.json", dir.Native("Data/link.json").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.Native("Data/pipe.json").c_str(), 0644), 0);
  FaultFileSystem fs;
  FolderList folders{F("Data")};
  FolderListings listings;
  GetSubDirectories2016(folders, true, fs, window, nullptr, &listings);
  AddFilesOfFolders(list, fs, folders, u"*.json", &listings);
  EXPECT_EQ(Texts(list), (std::vector<Text>{P("Data/.kept.json"), P("Data/a.json"),
                                            P("Data/link.json"), P("Data/Sub/b.json")}));
  EXPECT_EQ(fs.CountCalls(FsOperation::kList), 2);
  // Gathers each .json path that any call touched, then sorts and de-duplicates them, since one
  // path may be asked about more than once.
  std::vector<Text> looked_up;
  for (const FaultFileSystem::Call& call : fs.calls()) {
    if (call.path.find(u".json") != Text::npos) looked_up.push_back(call.path);
  }
  std::sort(looked_up.begin(), looked_up.end());
  looked_up.erase(std::unique(looked_up.begin(), looked_up.end()), looked_up.end());
  EXPECT_EQ(looked_up, (std::vector<Text>{P("Data/.hidden.json"), P("Data/.kept.json"),
                                          P("Data/link.json"), P("Data/pipe.json")}));
}

}  // namespace
}  // namespace korvalen
