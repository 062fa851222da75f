#include "filelist/folder_scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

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
  std::int64_t ModificationTime(const Text& path) override { return inner_.ModificationTime(path); }
  std::optional<FileIdentity> Identity(const Text& path) override { return inner_.Identity(path); }
  std::unique_ptr<InputFile> OpenInput(const Text& path) override { return inner_.OpenInput(path); }
  std::unique_ptr<OutputFile> CreateOutput(const Text& path) override {
    return inner_.CreateOutput(path);
  }

 private:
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

  FolderList Collect(std::string_view start, bool recurse, FileSystem& fs) {
    FolderList folders{F(start)};
    GetSubDirectories2016(folders, recurse, fs, window);
    return folders;
  }

  TempDir dir;
  FakeWindowServices window;
  FileList list;
};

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
  dir.WriteFile("Data/bad\xff.json", "{}");  // not UTF-8: unreachable
  ASSERT_EQ(symlink(dir.Native("Data/plain.json").c_str(), dir.Native("Data/link.json").c_str()),
            0);
  dir.WriteFile("Data/.cache/dot.json", "{}");  // a hidden folder (18) is scanned
  dir.WriteFile("Data/what?/q.json", "{}");
  dir.WriteFile("Data/del\x7f/d.json", "{}");
  dir.WriteFile("Data/\xc4\x80/x.json", "{}");  // U+0100, outside the code page

  ASSERT_EQ(NativeFileSystem().Attributes(read_only), 35);
  const FolderList folders = Collect("Data", true, NativeFileSystem());
  EXPECT_EQ(folders, (FolderList{F("Data"), F("Data/.cache"), F("Data/folder.json")}));
  AddFilesOfFolders(list, NativeFileSystem(), folders, u"*.json");
  EXPECT_EQ(Texts(list), (std::vector<Text>{P("Data/.readonly.json"), P("Data/link.json"),
                                            P("Data/plain.json"), P("Data/.cache/dot.json")}));
}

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

TEST_F(FolderScanTest, HiddenSystemFoldersBelowTheStartAreLeftOutWithTheirTree) {
  struct Case {
    int attributes;
    bool kept;
  };
  const Case cases[] = {{22, false}, {1046, false}, {18, true}, {23, true}, {1042, true}};
  dir.MakeFolder("Data/A");
  dir.MakeFolder("Data/Z");
  dir.MakeFolder("Data/S/Deep");
  for (const Case& c : cases) {
    AttributeOverride fs(NativeFileSystem());
    fs.values[P("Data/S")] = c.attributes;
    const FolderList expected =
        c.kept ? FolderList{F("Data"), F("Data/A"), F("Data/S"), F("Data/Z"), F("Data/S/Deep")}
               : FolderList{F("Data"), F("Data/A"), F("Data/Z")};
    EXPECT_EQ(Collect("Data", true, fs), expected) << "attributes " << c.attributes;
  }
}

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
  EXPECT_NE(std::find(folders.begin(), folders.end(), u"//usr/"), folders.end());
  EXPECT_TRUE(window.reports.empty());
}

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

TEST_F(FolderScanTest, AFailureWhileAddingFilesPassesToTheCaller) {
  dir.WriteFile("Data/a.json", "{}");
  dir.WriteFile("Data/b.json", "{}");
  FaultFileSystem fs;
  fs.Fail(FsOperation::kAttributes, P("Data/b.json"), RuntimeError{kFileNotFound, u"gone"});
  EXPECT_THROW(AddFilesOfFolders(list, fs, FolderList{F("Data")}, u"*.json"), RuntimeError);
  EXPECT_EQ(Texts(list), std::vector<Text>{P("Data/a.json")});
}

}  // namespace
}  // namespace korvalen
