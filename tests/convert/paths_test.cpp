/*
 * Tests the path helpers against fixed tables. Naming a file or folder is cut by each path style's
 * own separator, and extensions are stripped. Positions past 32,767 overflow. CollapseBackslashes
 * collapses doubled separators. The desktop and default output folder are found from the
 * environment, the user-dirs file, a shell answer and a file system. ErrorNumberOf turns a thrown
 * RuntimeError into its number, so each failing case checks the error's number, not just that
 * something was thrown. The desktop tests build their lookups from maps in the fixture, so each
 * case sets the maps before calling.
 */
#include "convert/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

#include "platform/runtime_error.h"
#include "support/fault_file_system.h"
#include "support/temp_dir.h"

namespace korvalen {
namespace {

constexpr PathStyle kWin = PathStyle::kWindows;
constexpr PathStyle kPosix = PathStyle::kPosix;

// Gives the number of the RuntimeError the call throws, or 0 when it returns normally; any other
// exception passes through.
int ErrorNumberOf(auto&& call) {
  try {
    call();
  } catch (const RuntimeError& error) {
    return error.number;
  }
  return 0;
}

// A separator of the other style is an ordinary character. In Windows style, "/data/in.json" is
// all name with an empty folder, and in POSIX style the same holds for a backslash path.
TEST(PathNames, NameAndFolderAreCutAtTheLastSeparatorOfTheStyle) {
  const struct {
    PathStyle style;
    Text path;
    Text name;
    Text folder;
  } cases[] = {
      {kWin, u"C:\\data\\in.json", u"in.json", u"C:\\data\\"},
      {kWin, u"\\\\server\\share\\a.b.json", u"a.b.json", u"\\\\server\\share\\"},
      {kWin, u"in.json", u"in.json", u""},
      {kWin, u"C:\\data\\", u"", u"C:\\data\\"},
      {kWin, u"/data/in.json", u"/data/in.json", u""},
      {kWin, u"", u"", u""},
      {kPosix, u"/data/in.json", u"in.json", u"/data/"},
      {kPosix, u"in.json", u"in.json", u""},
      {kPosix, u"/", u"", u"/"},
      {kPosix, u"dir/sub/", u"", u"dir/sub/"},
      {kPosix, u"C:\\data\\in.json", u"C:\\data\\in.json", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileNameOf(c.path, c.style), c.name) << Utf8FromText(c.path);
    EXPECT_EQ(FolderOf(c.path, c.style), c.folder) << Utf8FromText(c.path);
  }
}

// ".json" stays whole because its only dot is the first character. "..x" keeps "." because the
// last dot is at index 1. A trailing dot is removed with nothing after it.
TEST(PathNames, StripExtensionRemovesOnlyALastExtensionAfterTheFirstCharacter) {
  const struct {
    Text name;
    Text stripped;
  } cases[] = {
      {u"report.final.json", u"report.final"},
      {u"archive.tar.json", u"archive.tar"},
      {u".json", u".json"},
      {u"README", u"README"},
      {u"", u""},
      {u"a.", u"a"},
      {u"..x", u"."},
  };
  for (const auto& c : cases) EXPECT_EQ(StripExtension(c.name), c.stripped) << Utf8FromText(c.name);
}

// 32,766 'a's put the separator at index 32,766, the 32,767th character, which fits. One more 'a'
// moves it past the limit. FileNameOf still succeeds on that path.
TEST(PathNames, PositionsBeyond32767Overflow) {
  for (PathStyle style : {kWin, kPosix}) {
    const char16_t sep = Separator(style);
    // The separator as character 32,767 still fits; as character 32,768 it overflows.
    const Text fits = Text(32766, u'a') + sep + u"x.json";
    const Text overflows = Text(32767, u'a') + sep + u"x.json";
    EXPECT_EQ(FolderOf(fits, style), Text(32766, u'a') + sep);
    EXPECT_EQ(ErrorNumberOf([&] { FolderOf(overflows, style); }), kOverflow);
    EXPECT_EQ(FileNameOf(overflows, style), u"x.json") << "the name needs no position count";
  }
  EXPECT_EQ(StripExtension(Text(32766, u'a') + u".json"), Text(32766, u'a'));
  EXPECT_EQ(ErrorNumberOf([] { StripExtension(Text(32767, u'a') + u".json"); }), kOverflow);
  // Only the last dot's position counts: here it is at index 1, so the 40,000 characters after it
  // do not overflow.
  EXPECT_EQ(StripExtension(u"a.b" + Text(40000, u'c')), u"a") << "an early dot stays in range";
}

// In Windows style each inner pair of backslashes becomes one, so three give two and four give
// two. A leading run of two or more stays as exactly two, keeping a server path, and a single
// leading one stays single. Forward slashes are left alone. In POSIX style the same happens to
// '/', but a leading run shrinks to one, and backslashes are left alone.
TEST(CollapseBackslashes, ReducesPairsAndKeepsTheMeaningOfALeadingRun) {
  const struct {
    PathStyle style;
    Text path;
    Text collapsed;
  } cases[] = {
      {kWin, u"C:\\out\\\\in.xml", u"C:\\out\\in.xml"},
      {kWin, u"\\\\server\\share\\\\a.json", u"\\\\server\\share\\a.json"},
      {kWin, u"\\\\\\server\\x", u"\\\\server\\x"},
      {kWin, u"\\\\\\\\server\\x", u"\\\\server\\x"},
      {kWin, u"\\out\\\\name.xml", u"\\out\\name.xml"},  // root-relative stays on this machine
      {kWin, u"\\", u"\\"},
      {kWin, u"\\\\", u"\\\\"},
      {kWin, u"\\\\\\", u"\\\\"},
      {kWin, u"a\\\\\\b", u"a\\\\b"},    // three become two
      {kWin, u"a\\\\\\\\b", u"a\\\\b"},  // four become two
      {kWin, u"a\\\\b\\\\", u"a\\b\\"},
      {kWin, u"C:/x//y", u"C:/x//y"},
      {kWin, u"", u""},
      {kPosix, u"/data//in.json", u"/data/in.json"},
      {kPosix, u"//server/x", u"/server/x"},
      {kPosix, u"///a//b", u"/a/b"},
      {kPosix, u"/", u"/"},
      {kPosix, u"//", u"/"},
      {kPosix, u"a///b", u"a//b"},
      {kPosix, u"a////b", u"a//b"},
      {kPosix, u"rel//x/", u"rel/x/"},
      {kPosix, u"a\\\\b", u"a\\\\b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CollapseBackslashes(c.path, c.style), c.collapsed)
        << (c.style == kWin ? "windows " : "posix ") << Utf8FromText(c.path);
  }
}

TEST(TabIndent, GivesThatManyTabs) {
  EXPECT_EQ(TabIndent(1), u"\t");
  EXPECT_EQ(TabIndent(3), u"\t\t\t");
  EXPECT_EQ(TabIndent(0), u"");
  // A negative count throws kInvalidArgument instead of giving an empty string.
  EXPECT_EQ(ErrorNumberOf([] { TabIndent(-1); }), kInvalidArgument);
}

// The fault on a.json's modification time makes FileExists false, though the native check shows it
// is a file. The fault on sub's attributes makes FolderExists false, yet FileExists stays true.
// Folders, and links to them, count as files too. A dangling link, a missing path and the empty
// path give false for both, and neither call throws.
TEST(FileTests, FolderAndFileExistenceNeverThrow) {
  TempDir dir;
  dir.WriteFile("a.json", "{}");
  dir.MakeFolder("sub");
  ASSERT_EQ(symlink("sub", dir.Native("to-sub").c_str()), 0);
  ASSERT_EQ(symlink("gone", dir.Native("dangling").c_str()), 0);
  FaultFileSystem fs;
  fs.Fail(FsOperation::kAttributes, dir.Path("sub"), RuntimeError{kPermissionDenied, u"no"});
  fs.Fail(FsOperation::kModificationTime, dir.Path("a.json"), RuntimeError{kPermissionDenied, u""});

  const struct {
    Text path;
    bool folder;
    bool file;
  } cases[] = {
      {dir.Path("a.json"), false, false},  // the time cannot be read through the fault
      {dir.path(), true, true},
      {dir.Path("to-sub"), true, true},
      {dir.Path("sub"), false, true},  // the attributes cannot be read through the fault
      {dir.Path("dangling"), false, false},
      {dir.Path("missing"), false, false},
      {dir.Path("missing/deeper"), false, false},
      {u"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderExists(fs, c.path), c.folder) << Utf8FromText(c.path);
    EXPECT_EQ(FileExists(fs, c.path), c.file) << Utf8FromText(c.path);
  }
  EXPECT_TRUE(FileExists(NativeFileSystem(), dir.Path("a.json")));
  EXPECT_FALSE(FolderExists(NativeFileSystem(), dir.Path("a.json")));
}

class DesktopFolderTest : public ::testing::Test {
 protected:
  // Both lambdas read the fixture's maps through this, so a DesktopLookup made once sees later
  // changes to environment_ and files_. A missing key gives std::nullopt, as an unset variable or
  // absent file would.
  DesktopLookup Lookup() const {
    return DesktopLookup{[this](const std::string& name) -> std::optional<std::string> {
                           const auto it = environment_.find(name);
                           if (it == environment_.end()) return std::nullopt;
                           return it->second;
                         },
                         [this](const std::string& path) -> std::optional<std::string> {
                           const auto it = files_.find(path);
                           if (it == files_.end()) return std::nullopt;
                           return it->second;
                         }};
  }
  std::map<std::string, std::string> environment_;
  std::map<std::string, std::string> files_;
};

// The dirs file is looked for under XDG_CONFIG_HOME only when that is absolute, and otherwise
// under $HOME/.config. In the value, $HOME is expanded and backslash escapes are undone. Relative
// and commented values are ignored, the last assignment wins, and the result ends with one "/".
TEST_F(DesktopFolderTest, ComesFromTheUserDirsFileElseHomeDesktop) {
  const struct {
    const char* what;
    const char* config_home;  // null: unset
    const char* file_path;    // null: no dirs file
    const char* file;
    const char* expected;
  } cases[] = {
      {"no dirs file", nullptr, nullptr, "", "/home/u/Desktop/"},
      {"default config folder", nullptr, "/home/u/.config/user-dirs.dirs",
       "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
       "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
       "/home/u/Schreibtisch/"},
      {"config home and an absolute value", "/cfg", "/cfg/user-dirs.dirs",
       "XDG_DESKTOP_DIR=\"/data/desk/\"\n", "/data/desk/"},
      {"escaped characters", nullptr, "/home/u/.config/user-dirs.dirs",
       "XDG_DESKTOP_DIR=\"$HOME/My \\\"Desk\\\" \\$x\"\n", "/home/u/My \"Desk\" $x/"},
      {"the home folder itself", nullptr, "/home/u/.config/user-dirs.dirs",
       "XDG_DESKTOP_DIR=\"$HOME/\"\n", "/home/u/"},
      {"a relative value is ignored", nullptr, "/home/u/.config/user-dirs.dirs",
       "XDG_DESKTOP_DIR=\"Desktop2\"\n", "/home/u/Desktop/"},
      {"a commented value is ignored", nullptr, "/home/u/.config/user-dirs.dirs",
       "#XDG_DESKTOP_DIR=\"$HOME/Other\"\n", "/home/u/Desktop/"},
      {"a relative config home is ignored", "cfg", "/home/u/.config/user-dirs.dirs",
       "XDG_DESKTOP_DIR=\"$HOME/D\"\n", "/home/u/D/"},
      {"the last assignment wins", nullptr, "/home/u/.config/user-dirs.dirs",
       "XDG_DESKTOP_DIR=\"$HOME/A\"\nXDG_DESKTOP_DIR=\"$HOME/B\"\n", "/home/u/B/"},
  };
  for (const auto& c : cases) {
    environment_ = {{"HOME", "/home/u"}};
    if (c.config_home != nullptr) environment_["XDG_CONFIG_HOME"] = c.config_home;
    files_.clear();
    if (c.file_path != nullptr) files_[c.file_path] = c.file;
    EXPECT_EQ(GetDesktopFolder(Lookup()), TextFromUtf8Lossy(c.expected)) << c.what;
  }
}

TEST_F(DesktopFolderTest, EndsWithTheSeparatorOfTheStyle) {
  environment_ = {{"HOME", "/home/u"}};
  // Only the closing separator follows the style: the slashes from HOME are kept and a backslash
  // is added.
  EXPECT_EQ(GetDesktopFolder(Lookup(), kWin), u"/home/u/Desktop\\");
}

TEST_F(DesktopFolderTest, WhereTheShellNamesItItsAnswerAloneCounts) {
  environment_ = {{"HOME", "/home/u"}};
  DesktopLookup lookup = Lookup();
  const struct {
    std::optional<Text> shell;
    Text expected;  // empty: cannot be named, though HOME is set
  } cases[] = {
      {u"C:\\Users\\u\\Desktop", u"C:\\Users\\u\\Desktop\\"},
      {u"D:\\", u"D:\\"},
      {std::nullopt, u""},
      {u"", u""},
  };
  for (const auto& c : cases) {
    // The lambda captures c by reference, and each call happens inside that iteration, so it
    // answers with the current case. An absent or empty shell answer throws kInvalidArgument even
    // with HOME set, and "D:\\" gets no second backslash.
    lookup.shell = [&] { return c.shell; };
    if (c.expected.empty()) {
      EXPECT_EQ(ErrorNumberOf([&] { GetDesktopFolder(lookup, kWin); }), kInvalidArgument);
    } else {
      EXPECT_EQ(GetDesktopFolder(lookup, kWin), c.expected);
    }
  }
}

// A missing or empty HOME throws kInvalidArgument when nothing else names the folder.
TEST_F(DesktopFolderTest, WithoutAHomeItCannotBeNamed) {
  for (const char* home : {static_cast<const char*>(nullptr), ""}) {
    environment_.clear();
    if (home != nullptr) environment_["HOME"] = home;
    EXPECT_EQ(ErrorNumberOf([&] { GetDesktopFolder(Lookup()); }), kInvalidArgument);
  }
  // A dirs file with an absolute value still names it.
  environment_ = {{"XDG_CONFIG_HOME", "/cfg"}};
  files_ = {{"/cfg/user-dirs.dirs", "XDG_DESKTOP_DIR=\"/desk\"\n"}};
  EXPECT_EQ(GetDesktopFolder(Lookup()), u"/desk/");
}

// The home folder is chosen only when it exists and has no Desktop folder. When Desktop exists,
// that is chosen. When neither exists, the desktop path is still returned, and without HOME the
// call throws.
TEST_F(DesktopFolderTest, ResultsGoToTheHomeFolderWhenThereIsNoDesktopFolder) {
  TempDir home;
  environment_ = {{"HOME", home.native() + "/"}};  // a closing separator is not doubled
  EXPECT_EQ(GetDefaultOutputFolder(Lookup(), NativeFileSystem()), home.path() + u"/");
  environment_ = {{"HOME", home.native()}};
  home.MakeFolder("Desktop");
  EXPECT_EQ(GetDefaultOutputFolder(Lookup(), NativeFileSystem()), home.path() + u"/Desktop/");
  // With neither folder there, the desktop is named all the same.
  environment_ = {{"HOME", home.native() + "/gone"}};
  EXPECT_EQ(GetDefaultOutputFolder(Lookup(), NativeFileSystem()), home.path() + u"/gone/Desktop/");
  environment_.clear();
  EXPECT_EQ(ErrorNumberOf([&] { GetDefaultOutputFolder(Lookup(), NativeFileSystem()); }),
            kInvalidArgument);
}

TEST(DesktopFolder, TheSystemLookupReadsTheRealEnvironmentAndFile) {
  TempDir home;
  home.WriteFile(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
  const char* old_home = std::getenv("HOME");
  // The values are copied at once, since a later setenv may change what the pointer from getenv
  // shows.
  const std::string saved_home = old_home != nullptr ? old_home : "";
  const char* old_config = std::getenv("XDG_CONFIG_HOME");
  const std::string saved_config = old_config != nullptr ? old_config : "";
  setenv("HOME", home.native().c_str(), 1);
  // With XDG_CONFIG_HOME unset, the lookup must find the dirs file under the temporary HOME's
  // .config.
  unsetenv("XDG_CONFIG_HOME");
  // The folder is read before the environment is restored, and the check comes after, so a failed
  // expectation still leaves HOME and XDG_CONFIG_HOME as they were.
  const Text desktop = GetDesktopFolder(SystemDesktopLookup());
  if (old_home != nullptr) {
    setenv("HOME", saved_home.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
  if (old_config != nullptr) setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
  EXPECT_EQ(desktop, home.Path("Bureau/"));
}

}  // namespace
}  // namespace korvalen
