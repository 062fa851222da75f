/*
 * Tests the POSIX FileSystem against a real temporary folder: attribute values for each kind of
 * entry, errors for missing paths, and byte-exact non-UTF-8 names. It also covers which entries
 * can be opened, identities, modification times, status, listings, folder creation and reads of
 * files that change size. OutputTest runs with each TemporaryKind and checks that an output
 * replaces its target only on Commit and keeps the target's mode and owner. It also checks that
 * read-only targets are refused and that nothing is left behind when an output is abandoned,
 * signalled or killed. Stale temporaries of ended processes are swept by a later output, and
 * FaultFileSystem is checked as the source of injected failures.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/file_system.h"
#include "platform/posix_output.h"
#include "platform/runtime_error.h"
#include "support/fault_file_system.h"
#include "support/temp_dir.h"

namespace korvalen {
namespace {

// Gives the number of the RuntimeError the call threw, or 0 when it returned normally.
int ErrorNumberOf(auto&& call) {
  try {
    call();
  } catch (const RuntimeError& error) {
    return error.number;
  }
  return 0;
}

class PosixFileSystemTest : public ::testing::Test {
 protected:
  // fs_ refers to the POSIX file system, and each test gets a fresh TempDir, so names never
  // collide between tests.
  FileSystem& fs_ = PosixFileSystem();
  TempDir dir_;
};

TEST_F(PosixFileSystemTest, AttributeValuesFollowTheKindNameAndModeOfEachEntry) {
  dir_.WriteFile("plain.json", "{}");
  dir_.WriteFile(".x", "");
  dir_.WriteFile(".locked", "");
  // A file is made read-only after it is written, by a chmod that removes every write bit.
  chmod(dir_.Native(".locked").c_str(), 0444);
  dir_.WriteFile("locked.json", "");
  chmod(dir_.Native("locked.json").c_str(), 0444);
  dir_.MakeFolder("sub");
  dir_.MakeFolder(".hidden");
  ASSERT_EQ(symlink("plain.json", dir_.Native("link.json").c_str()), 0);
  ASSERT_EQ(symlink("sub", dir_.Native("link-dir").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", dir_.Native("dangling").c_str()), 0);
  ASSERT_EQ(mkfifo(dir_.Native("pipe").c_str(), 0666), 0);

  // The entries cover a plain file, dot names, read-only modes, folders, links to a file, to a
  // folder and to nothing, and a pipe, each with the value Attributes must give.
  const struct {
    const char* name;
    int attributes;
  } cases[] = {
      {"plain.json", 32}, {".x", 34},          {".locked", 35},    {"locked.json", 33}, {"sub", 16},
      {".hidden", 18},    {"link.json", 1056}, {"link-dir", 1040}, {"dangling", 1028},  {"pipe", 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fs_.Attributes(dir_.Path(c.name)), c.attributes) << c.name;
  }
  EXPECT_EQ(fs_.Attributes(dir_.Path("sub/")), 16) << "a trailing separator names the folder";

  // List must report the same value for each entry as a lookup by path, and no entries beyond
  // these ten.
  std::vector<DirectoryEntry> entries = fs_.List(dir_.path());
  ASSERT_EQ(entries.size(), std::size(cases));
  for (const auto& c : cases) {
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const DirectoryEntry& e) {
      // Names are compared as Text, converted from the ASCII literals.
      return e.name == TextFromUtf8Lossy(c.name);
    });
    ASSERT_NE(it, entries.end()) << c.name;
    EXPECT_EQ(it->attributes, c.attributes) << "listed " << c.name;
  }
}

TEST_F(PosixFileSystemTest, MissingPathsAreFileNotFoundOrPathNotFound) {
  dir_.WriteFile("file", "x");
  // A missing last part is kFileNotFound, while a missing part on the way, a file used as a folder
  // and the empty path are kPathNotFound.
  const struct {
    const char* what;
    Text path;
    int number;
  } cases[] = {
      {"missing file", dir_.Path("missing.json"), kFileNotFound},
      {"missing folder on the way", dir_.Path("nope/missing.json"), kPathNotFound},
      {"a file used as a folder", dir_.Path("file/x"), kPathNotFound},
      {"empty path", u"", kPathNotFound},
  };
  // Every query must agree on each path: the throwing ones give the same number, both open tests
  // return false and Identity gives nothing.
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorNumberOf([&] { fs_.Attributes(c.path); }), c.number) << c.what;
    EXPECT_EQ(ErrorNumberOf([&] { fs_.ModificationTime(c.path); }), c.number) << c.what;
    EXPECT_FALSE(fs_.CanOpenForReading(c.path)) << c.what;
    EXPECT_FALSE(fs_.CanOpenForAttributes(c.path)) << c.what;
    EXPECT_FALSE(fs_.Identity(c.path).has_value()) << c.what;
  }
  // Listing a missing folder, or a plain file as if it were a folder, is kPathNotFound.
  EXPECT_EQ(ErrorNumberOf([&] { fs_.List(dir_.Path("nope")); }), kPathNotFound);
  EXPECT_EQ(ErrorNumberOf([&] { fs_.List(dir_.Path("file")); }), kPathNotFound);
  try {
    fs_.Attributes(dir_.Path("missing.json"));
  } catch (const RuntimeError& error) {
    // The description is the failure's wording followed by the path as given.
    EXPECT_EQ(error.description, u"File not found: " + dir_.Path("missing.json"));
  }
}

TEST_F(PosixFileSystemTest, NamesThatAreNotUtf8AreListedAndReachedByteForByte) {
  dir_.WriteFile("good.json", "");
  dir_.WriteFile("bad\xff\xc3.json", "abc");
  ASSERT_TRUE(dir_.Exists("bad\xff\xc3.json"));
  std::vector<DirectoryEntry> entries = fs_.List(dir_.path());
  // Sorting fixes the order, so "bad" comes before "good".
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 2u);
  // 0xFF and 0xC3 each become an escape; the 0xC3 is a lead byte with no continuation after it, so
  // it is invalid on its own.
  const Text bad = u"bad\xDCFF\xDCC3.json";
  EXPECT_EQ(entries[0].name, bad);
  EXPECT_EQ(entries[1].name, u"good.json");

  // A path built from the listed name reaches the same three-byte file, so the escapes map back to
  // the exact bytes.
  const Text path = dir_.path() + u"/" + bad;
  EXPECT_EQ(fs_.Attributes(path) & kAttrArchive, kAttrArchive);
  EXPECT_TRUE(fs_.CanOpenForReading(path));
  EXPECT_TRUE(fs_.Identity(path).has_value());
  char buffer[8];
  EXPECT_EQ(fs_.OpenInput(path)->Read(buffer, sizeof buffer), 3u);
  // An escape in a created name is written out as its raw byte too.
  auto out = fs_.CreateOutput(dir_.path() + u"/out\xDCFF.xml");
  out->Write("x");
  out->Commit();
  EXPECT_TRUE(dir_.Exists("out\xff.xml"));
}

TEST_F(PosixFileSystemTest, OnlyRegularFilesCanBeOpenedAndPipesNeverBlock) {
  dir_.WriteFile("a.json", "abc");
  dir_.MakeFolder("sub");
  ASSERT_EQ(mkfifo(dir_.Native("pipe").c_str(), 0666), 0);
  ASSERT_EQ(symlink("a.json", dir_.Native("link").c_str()), 0);

  // Both open tests run through member pointers, so each meets the same cases: a regular file and
  // a link to one open, while a folder, a pipe and a device do not.
  for (auto can_open : {&FileSystem::CanOpenForReading, &FileSystem::CanOpenForAttributes}) {
    EXPECT_TRUE((fs_.*can_open)(dir_.Path("a.json")));
    EXPECT_TRUE((fs_.*can_open)(dir_.Path("link")));
    EXPECT_FALSE((fs_.*can_open)(dir_.Path("sub")));
    EXPECT_FALSE((fs_.*can_open)(dir_.Path("pipe")));
    EXPECT_FALSE((fs_.*can_open)(u"/dev/null"));
  }

  // A pipe without a writer would hang a blocking open.
  EXPECT_EQ(ErrorNumberOf([&] { fs_.OpenInput(dir_.Path("pipe")); }), kFileNotFound);
  // OpenInput reports a folder and a missing path with kFileNotFound, the same number as the pipe.
  EXPECT_EQ(ErrorNumberOf([&] { fs_.OpenInput(dir_.Path("sub")); }), kFileNotFound);
  EXPECT_EQ(ErrorNumberOf([&] { fs_.OpenInput(dir_.Path("gone")); }), kFileNotFound);

  std::unique_ptr<InputFile> input = fs_.OpenInput(dir_.Path("link"));
  char buffer[16];
  EXPECT_EQ(input->Read(buffer, sizeof buffer), 3u);
  EXPECT_EQ(std::string_view(buffer, 3), "abc");
  // A second read at the end of the file gives 0.
  EXPECT_EQ(input->Read(buffer, sizeof buffer), 0u);
}

// Counts this process's open descriptors by listing /proc/self/fd; the iterator holds one of its
// own while counting, so it appears in every count alike.
std::size_t OpenDescriptorCount() {
  const auto fds = std::filesystem::directory_iterator("/proc/self/fd");
  return static_cast<std::size_t>(std::distance(begin(fds), end(fds)));
}

// Reads once into a 16-byte buffer, which is enough for the short files used here.
std::string ReadAll(InputFile& input) {
  char buffer[16];
  return std::string(buffer, input.Read(buffer, sizeof buffer));
}

TEST_F(PosixFileSystemTest, AnOpenTestLeavesNoDescriptorAndNeverHandsOverTheWrongFile) {
  dir_.WriteFile("a.json", "abc");
  dir_.WriteFile("b.json", "xyz");
  const std::size_t before = OpenDescriptorCount();
  // Fifty open tests in a row would reveal any descriptor they leave open.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(fs_.CanOpenForReading(dir_.Path("a.json")));
  ASSERT_TRUE(fs_.CanOpenForAttributes(dir_.Path("b.json")));
  EXPECT_EQ(OpenDescriptorCount(), before);

  // Opening b and then a must give each file's own content, so no descriptor left from an earlier
  // test is handed out for another path.
  EXPECT_EQ(ReadAll(*fs_.OpenInput(dir_.Path("b.json"))), "xyz");
  EXPECT_EQ(ReadAll(*fs_.OpenInput(dir_.Path("a.json"))), "abc");
  ASSERT_TRUE(fs_.CanOpenForReading(dir_.Path("a.json")));
  EXPECT_EQ(ReadAll(*fs_.OpenInput(dir_.Path("a.json"))), "abc");
  EXPECT_FALSE(fs_.CanOpenForReading(dir_.Path("missing.json")));
  EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST_F(PosixFileSystemTest, UnreadableFileCannotBeOpened) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads files whatever their mode";
  dir_.WriteFile("secret", "x");
  // Mode 0 removes every permission, so a non-root open fails with kPermissionDenied.
  chmod(dir_.Native("secret").c_str(), 0);
  EXPECT_FALSE(fs_.CanOpenForReading(dir_.Path("secret")));
  EXPECT_EQ(ErrorNumberOf([&] { fs_.OpenInput(dir_.Path("secret")); }), kPermissionDenied);
}

TEST_F(PosixFileSystemTest, IdentityIsTheSameThroughALink) {
  dir_.MakeFolder("real");
  ASSERT_EQ(symlink("real", dir_.Native("alias").c_str()), 0);
  dir_.MakeFolder("other");
  // Identity follows links, so the alias gives its target's identity and a different folder gives
  // another one.
  const auto real = fs_.Identity(dir_.Path("real"));
  ASSERT_TRUE(real.has_value());
  EXPECT_EQ(fs_.Identity(dir_.Path("alias")), real);
  EXPECT_NE(fs_.Identity(dir_.Path("other")), real);
}

TEST_F(PosixFileSystemTest, ModificationTimeIsTheFilesOwn) {
  dir_.WriteFile("a", "");
  // UTIME_OMIT leaves the access time alone, while the modification time is set to 1,000,000,000
  // seconds after the epoch; ModificationTime must return exactly that value.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, dir_.Native("a").c_str(), times, 0), 0);
  EXPECT_EQ(fs_.ModificationTime(dir_.Path("a")), 1'000'000'000);
}

TEST_F(PosixFileSystemTest, StatusTellsWhatIsThereWithoutOpeningIt) {
  dir_.WriteFile("a.json", "{}");
  ASSERT_EQ(chmod(dir_.Native("a.json").c_str(), 0444), 0);
  ASSERT_EQ(mkdir(dir_.Native("sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("a.json", dir_.Native("link").c_str()), 0);
  // Status follows the link, so the attributes, the 2-byte size and the identity are those of
  // a.json, which is read-only.
  const std::optional<FileStatus> file = fs_.Status(dir_.Path("link"));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->attributes, kAttrArchive | kAttrReadOnly);
  EXPECT_EQ(file->stamp.size, 2);
  EXPECT_EQ(file->identity, fs_.Identity(dir_.Path("a.json")));
  EXPECT_EQ(fs_.Status(dir_.Path("sub"))->attributes & kAttrDirectory, kAttrDirectory);
  // A missing path gives an empty result, not an error.
  EXPECT_FALSE(fs_.Status(dir_.Path("missing")));
}

TEST_F(PosixFileSystemTest, AListingTellsOnlyWhatALookupWouldAgreeWith) {
  dir_.WriteFile("a.json", "{}");
  dir_.WriteFile(".hidden", "");
  ASSERT_EQ(chmod(dir_.Native(".hidden").c_str(), 0444), 0);
  ASSERT_EQ(mkdir(dir_.Native("sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("sub", dir_.Native("link").c_str()), 0);
  ASSERT_EQ(symlink("gone", dir_.Native("dangling").c_str()), 0);
  ASSERT_EQ(mkfifo(dir_.Native("fifo").c_str(), 0644), 0);
  // A listing may leave bits marked unknown; only the bits outside entry.unknown have to match a
  // lookup.
  std::vector<ListedEntry> entries = fs_.ListEntries(dir_.Path(""));
  std::sort(entries.begin(), entries.end(),
            [](const ListedEntry& a, const ListedEntry& b) { return a.name < b.name; });
  std::vector<Text> names;
  for (const ListedEntry& entry : entries) {
    names.push_back(entry.name);
    // The names here are ASCII, so converting them back to UTF-8 gives the on-disk names.
    const Text path = dir_.Path(Utf8FromText(entry.name));
    // Every bit the listing claims to know is the one a lookup finds.
    EXPECT_EQ(entry.attributes & ~entry.unknown, fs_.Attributes(path) & ~entry.unknown)
        << Utf8FromText(entry.name);
    // An identity is given for regular files only, and it is the file's own.
    if (entry.identity) {
      EXPECT_EQ(entry.identity, fs_.Identity(path)) << Utf8FromText(entry.name);
    }
    EXPECT_EQ(entry.identity.has_value(), entry.name == u"a.json" || entry.name == u".hidden");
  }
  EXPECT_EQ(names,
            (std::vector<Text>{u".hidden", u"a.json", u"dangling", u"fifo", u"link", u"sub"}));
  // Listing a missing folder fails with kPathNotFound, as List does.
  EXPECT_EQ(ErrorNumberOf([&] { fs_.ListEntries(dir_.Path("missing")); }), kPathNotFound);
}

TEST_F(PosixFileSystemTest, CreateFolderMakesTheMissingFoldersOnTheWayOnly) {
  // A trailing separator is accepted, and every missing folder on the way is made.
  fs_.CreateFolder(dir_.Path("a/b/c/"));
  fs_.CreateFolder(dir_.Path("a/b/c"));  // there already: no failure
  EXPECT_EQ(fs_.Attributes(dir_.Path("a/b/c")) & kAttrDirectory, kAttrDirectory);
  dir_.WriteFile("file", "x");
  // A file in the way fails with kPathNotFound and is left untouched, as the last check shows.
  EXPECT_EQ(ErrorNumberOf([&] { fs_.CreateFolder(dir_.Path("file")); }), kPathNotFound);
  EXPECT_EQ(ErrorNumberOf([&] { fs_.CreateFolder(dir_.Path("file/below")); }), kPathNotFound);
  EXPECT_EQ(dir_.ReadFile("file"), "x");
}

TEST_F(PosixFileSystemTest, AnInputIsReadToItsEndEvenWhenItChangesSizeAfterOpening) {
  // The reader stops at the size seen at opening only when a read came up short there.
  const Text path = dir_.WriteFile("in.json", "0123456789");
  // Reads in chunks of 11 bytes until Read gives 0; the file holds 10 bytes at opening, so the
  // first read is not short there and reading goes on.
  const auto read_all = [](InputFile& file) {
    std::string text;
    char buffer[64];
    while (const std::size_t got = file.Read(buffer, 11)) text.append(buffer, got);
    return text;
  };
  std::unique_ptr<InputFile> grown = fs_.OpenInput(path);
  {
    std::ofstream append(dir_.Native("in.json"), std::ios::app);
    append << "abcdef";
  }
  // The file grew to 16 bytes after opening, so reads of 11 and then 5 bytes take it all;
  // StampAtOpen still holds 10 and Stamp holds the current 16.
  EXPECT_EQ(read_all(*grown), "0123456789abcdef");
  EXPECT_EQ(grown->StampAtOpen()->size, 10);
  EXPECT_EQ(grown->Stamp()->size, 16);

  std::unique_ptr<InputFile> shrunk = fs_.OpenInput(path);
  ASSERT_EQ(truncate(dir_.Native("in.json").c_str(), 4), 0);
  // Truncated to 4 bytes before any read, the input gives only what is left, and the two stamps
  // now differ.
  EXPECT_EQ(read_all(*shrunk), "0123");
  EXPECT_NE(shrunk->Stamp(), shrunk->StampAtOpen());
}

// Runs each output test with both TemporaryKind values; Create builds the output directly with
// CreatePosixOutput.
class OutputTest : public ::testing::TestWithParam<TemporaryKind> {
 protected:
  std::unique_ptr<OutputFile> Create(const Text& path) {
    return CreatePosixOutput(path, GetParam());
  }
  TempDir dir_;
};

TEST_P(OutputTest, CommitReplacesTheTargetAndLeavesNoTemporary) {
  const Text target = dir_.WriteFile("out.xml", "old");
  // The umask can only be read by setting it, so it is set and then restored; the committed file
  // must get 0666 less that mask.
  const mode_t mask = umask(022);
  umask(mask);
  {
    std::unique_ptr<OutputFile> output = Create(target);
    output->Write("new ");
    EXPECT_EQ(dir_.ReadFile("out.xml"), "old") << "the target changes only on commit";
    // The large second write must land after the first in the committed file.
    output->Write(std::string(300'000, 'x'));
    output->Commit();
  }
  EXPECT_EQ(dir_.ReadFile("out.xml"), "new " + std::string(300'000, 'x'));
  // Only the target remains, so the temporary is gone after the commit.
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"out.xml"});
  struct stat info;
  ASSERT_EQ(stat(dir_.Native("out.xml").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST_P(OutputTest, AbandonedOutputLeavesThePreviousTargetAndNoTemporary) {
  const Text target = dir_.WriteFile("out.xml", "old");
  {
    std::unique_ptr<OutputFile> output = Create(target);
    // fresh has no target yet, and abandoning it must not create one.
    std::unique_ptr<OutputFile> fresh = Create(dir_.Path("fresh.xml"));
    output->Write("half-written");
    fresh->Write("half-written");
  }
  EXPECT_EQ(dir_.ReadFile("out.xml"), "old");
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"out.xml"});
}

TEST_P(OutputTest, AReadOnlyTargetIsNeitherReplacedNorOpened) {
  // The mode's owner write bit decides, though root could write the file anyway.
  const Text target = dir_.WriteFile("out.xml", "protected");
  ASSERT_EQ(chmod(dir_.Native("out.xml").c_str(), 0444), 0);
  try {
    // Creation itself fails with kPermissionDenied and a description that names the path and the
    // reason, so nothing is ever written.
    Create(target);
    ADD_FAILURE() << "a read-only target was opened";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number, kPermissionDenied);
    EXPECT_EQ(error.description, u"Permission denied: " + target + u" (the file is read-only)");
  }
  // Made read-only while its replacement was written: still kept.
  const Text later = dir_.WriteFile("later.xml", "protected later");
  std::unique_ptr<OutputFile> output = Create(later);
  output->Write("new");
  // The target becomes read-only after its output was created; Commit then fails with
  // kPermissionDenied and the old content stays.
  ASSERT_EQ(chmod(dir_.Native("later.xml").c_str(), 0400), 0);
  EXPECT_EQ(ErrorNumberOf([&] { output->Commit(); }), kPermissionDenied);
  // Releasing the output after the failed commit leaves only the two targets, with no temporary.
  output.reset();
  EXPECT_EQ(dir_.ReadFile("out.xml"), "protected");
  EXPECT_EQ(dir_.ReadFile("later.xml"), "protected later");
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"later.xml", "out.xml"}));
}

TEST_P(OutputTest, AReplacementKeepsThePermissionBitsAndOwnerOfTheFileItReplaces) {
  // The modes include the set-group-id bit 02000, which must survive as well; before each round
  // the owner and group are set to the id 65534.
  for (const mode_t mode : {0600, 0640, 0755, 02750}) {
    const Text target = dir_.WriteFile("out.xml", "old");
    ASSERT_EQ(chown(dir_.Native("out.xml").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(dir_.Native("out.xml").c_str(), mode), 0);
    std::unique_ptr<OutputFile> output = Create(target);
    output->Write("new");
    output->Commit();
    struct stat info;
    ASSERT_EQ(stat(dir_.Native("out.xml").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(dir_.ReadFile("out.xml"), "new");
  }
}

TEST_P(OutputTest, ReplacementsInOneFolderEachKeepTheirOwnModeWhateverCameBefore) {
  // The first replacement may teach what a new file gets there; later ones must still compare.
  const mode_t mask = umask(022);
  umask(mask);
  // made is the mode a new file gets here, so the loop alternates it with modes a new file would
  // not get.
  const mode_t made = 0666 & ~mask;
  for (const mode_t mode : {made, mode_t{0600}, made, mode_t{0604}}) {
    const Text target = dir_.WriteFile("out.xml", "old");
    ASSERT_EQ(chmod(dir_.Native("out.xml").c_str(), mode), 0);
    std::unique_ptr<OutputFile> output = Create(target);
    output->Write("new");
    output->Commit();
    struct stat info;
    ASSERT_EQ(stat(dir_.Native("out.xml").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode);
  }
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"out.xml"});
}

TEST_P(OutputTest, AFileThatAppearsAfterTheLookupIsReplacedWithItsProtectionsKept) {
  // The caller looked and found nothing; a file that came since is still taken over.
  const std::optional<FileStatus> nothing;
  std::unique_ptr<OutputFile> output =
      CreatePosixOutput(dir_.Path("out.xml"), GetParam(), &nothing);
  output->Write("new");
  // The file appears between creation and commit with mode 0640, and the replacement must keep
  // that mode.
  dir_.WriteFile("out.xml", "came since");
  ASSERT_EQ(chmod(dir_.Native("out.xml").c_str(), 0640), 0);
  output->Commit();
  output.reset();
  EXPECT_EQ(dir_.ReadFile("out.xml"), "new");
  struct stat info;
  ASSERT_EQ(stat(dir_.Native("out.xml").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"out.xml"});
}

// What korvalen-cli does on SIGINT, SIGTERM and SIGHUP.
extern "C" void RemoveTemporaryAndEnd(int signal_number) {
  // Removes the temporary an output is writing, then ends with 128 plus the signal number; _exit
  // skips destructors and atexit handlers.
  RemoveTemporaryInProgress();
  _exit(128 + signal_number);
}

TEST_P(OutputTest, ASignalWhileWritingLeavesThePreviousTargetAndNoTemporary) {
  const Text target = dir_.WriteFile("out.xml", "old");
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child sets the handler, starts an output, writes and signals itself; _exit(0) runs
      // only if the handler did not end the process, and the status check below would then fail.
      std::signal(signal_number, RemoveTemporaryAndEnd);
      std::unique_ptr<OutputFile> output = Create(target);
      output->Write("half-written");
      raise(signal_number);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An exit status of 128 plus the signal number shows that the handler ran.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal_number) << status;
    EXPECT_EQ(dir_.ReadFile("out.xml"), "old");
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"out.xml"});
  }
}

INSTANTIATE_TEST_SUITE_P(BothTemporaryKinds, OutputTest,
                         ::testing::Values(TemporaryKind::kUnnamedWhenSupported,
                                           TemporaryKind::kNamed));

TEST_F(PosixFileSystemTest, AKilledWriterLeavesThePreviousTargetAndNothingElse) {
  const Text target = dir_.WriteFile("out.xml", "old");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::unique_ptr<OutputFile> output = PosixFileSystem().CreateOutput(target);
    output->Write("half-written");
    // SIGKILL cannot be caught, so no handler runs, yet afterwards the folder must hold only the
    // old target.
    kill(getpid(), SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(dir_.ReadFile("out.xml"), "old");
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"out.xml"});
}

TEST_F(PosixFileSystemTest, LeftoversOfEndedProcessesOfThisHostAreRemovedAfterAnHour) {
  char host[256] = {};
  // Passing one byte less than the size keeps the zeroed last byte as a terminator if the name is
  // cut short.
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  // A process id that is surely gone: a child that has ended and been waited for.
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  // ours is the host followed by the ended child's id, the part the names below build on.
  const std::string ours = std::string(host) + "-" + std::to_string(gone);
  const std::string stale = ".korvalen-" + ours + "-17-0.tmp";
  const std::string kept[] = {
      ".korvalen-" + ours + "-17-1.tmp",                             // less than an hour old
      ".korvalen-other-host-" + std::to_string(gone) + "-17-2.tmp",  // another machine's
      ".korvalen-" + std::string(host) + "-1-17-3.tmp",              // its process still runs
      ".korvalen-" + ours + "-x-4.tmp",                              // not our naming
      "user-file-" + ours + ".tmp",
  };
  // Sets both the access and the modification time that many seconds in the past.
  const auto age = [&](const std::string& name, long seconds) {
    const timespec when[2] = {{time(nullptr) - seconds, 0}, {time(nullptr) - seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir_.Native(name).c_str(), when, 0), 0);
  };
  dir_.WriteFile(stale, "left");
  // 3700 seconds is just over an hour, so this file is stale and must be removed.
  age(stale, 3700);
  for (const std::string& name : kept) {
    dir_.WriteFile(name, "left");
    // The first kept file is 3000 seconds old, under an hour; the others are two hours old and are
    // kept for the reasons noted beside them.
    age(name, name == kept[0] ? 3000 : 7200);
  }
  // Creating and committing an output in this folder runs the sweep, and only the stale file
  // disappears.
  std::unique_ptr<OutputFile> output = fs_.CreateOutput(dir_.Path("out.xml"));
  output->Commit();
  std::vector<std::string> expected(std::begin(kept), std::end(kept));
  expected.push_back("out.xml");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir_.Names(), expected);
}

TEST_F(PosixFileSystemTest, OutputFailsAtCreationForAFolderOrAMissingFolder) {
  dir_.MakeFolder("sub");
  // A folder as target gives kPermissionDenied and a missing parent gives kPathNotFound; neither
  // leaves a temporary behind.
  EXPECT_EQ(ErrorNumberOf([&] { fs_.CreateOutput(dir_.Path("sub")); }), kPermissionDenied);
  EXPECT_EQ(ErrorNumberOf([&] { fs_.CreateOutput(dir_.Path("nope/out.xml")); }), kPathNotFound);
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"sub"});
}

// The decorator other tests rely on to produce failures a test machine cannot.
TEST(FaultFileSystem, FailsTheChosenOperationsAndPassesTheRestThrough) {
  TempDir dir;
  const Text target = dir.WriteFile("out/a.xml", "old");
  const Text other = dir.Path("out/b.xml");
  FaultFileSystem fs;
  // FailUnder fails an operation for a path and everything below it, Fail fails it for one exact
  // path, and FailNthWrite fails the second write made through this file system.
  fs.FailUnder(FsOperation::kList, dir.Path("out"), RuntimeError{kPermissionDenied, u"denied"});
  fs.Fail(FsOperation::kCommit, target, RuntimeError{kDiskFull, u"full"});
  fs.FailNthWrite(2, RuntimeError{kDiskFull, u"full"});

  EXPECT_EQ(ErrorNumberOf([&] { fs.List(dir.Path("out")); }), kPermissionDenied);
  EXPECT_EQ(fs.List(dir.path()).size(), 1u) << "a prefix fault does not reach the parent";
  // Attributes has no fault set, so it passes through to the real file.
  EXPECT_EQ(fs.Attributes(target), 32);

  {
    std::unique_ptr<OutputFile> output = fs.CreateOutput(target);
    output->Write("first");
    // Only the second write fails and later writes go on; the commit fault on target keeps its old
    // content.
    EXPECT_EQ(ErrorNumberOf([&] { output->Write("second"); }), kDiskFull);
    output->Write("third");
    EXPECT_EQ(ErrorNumberOf([&] { output->Commit(); }), kDiskFull);
  }
  EXPECT_EQ(dir.ReadFile("out/a.xml"), "old");
  std::unique_ptr<OutputFile> output = fs.CreateOutput(other);
  output->Write("b");
  output->Commit();
  EXPECT_EQ(dir.ReadFile("out/b.xml"), "b");
  // Four writes were attempted, the failed one included, and both List calls are counted whether
  // they failed or not.
  EXPECT_EQ(fs.writes(), 4);
  EXPECT_EQ(fs.CountCalls(FsOperation::kList), 2);
  EXPECT_EQ(dir.Names("out"), (std::vector<std::string>{"a.xml", "b.xml"}));
}

}  // namespace
}  // namespace korvalen
