// The Win32 side of the platform layer, run under Wine in CI: attributes as the system keeps
// them, long paths, the atomic replace, the registry settings store and the shell's desktop.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop_folder.h"
#include "platform/file_system.h"
#include "platform/runtime_error.h"
#include "platform/win32_registry_settings_store.h"
#include "platform/win32_text.h"
#include "support/temp_dir.h"

namespace korvalen {
namespace {

// Gives the number of the RuntimeError the action raises, or 0 if it raises none; any other
// exception goes on to the test.
int RaisedNumber(const std::function<void()>& action) {
  try {
    action();
  } catch (const RuntimeError& error) {
    return error.number;
  }
  return 0;
}

// In a void helper, ASSERT_TRUE only leaves the helper on failure; the calling test keeps running.
void SetAttributes(const Text& path, DWORD attributes) {
  ASSERT_TRUE(SetFileAttributesW(WideOf(path).c_str(), attributes));
}

// Each test gets its own temporary folder and the process-wide native file system.
class Win32FileSystemTest : public ::testing::Test {
 protected:
  TempDir dir_;
  FileSystem& fs_ = NativeFileSystem();
};

TEST_F(Win32FileSystemTest, AttributesAreTheSystemsOwnBits) {
  const Text file = dir_.WriteFile("plain.json", "{}");
  const Text folder = dir_.MakeFolder("folder");
  SetAttributes(file, FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(fs_.Attributes(file), kAttrArchive);
  EXPECT_EQ(fs_.Attributes(folder) & kAttrDirectory, kAttrDirectory);
  // Hidden and archive together is the value the folder scan leaves out.
  SetAttributes(file, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(fs_.Attributes(file), kAttrHidden | kAttrArchive);
  SetAttributes(file, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(fs_.Attributes(file), kAttrReadOnly | kAttrHidden | kAttrArchive);

  // The folder listing must report the same attribute bits that Attributes returns for the file.
  bool listed = false;
  for (const DirectoryEntry& entry : fs_.List(dir_.path())) {
    if (entry.name == u"plain.json") {
      listed = true;
      EXPECT_EQ(entry.attributes, kAttrReadOnly | kAttrHidden | kAttrArchive);
    }
  }
  EXPECT_TRUE(listed);
  // Clears read-only and hidden, since Windows will not delete a read-only file.
  SetAttributes(file, FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Win32FileSystemTest, MissingFileAndMissingFolderAreTwoFailures) {
  EXPECT_EQ(RaisedNumber([&] { fs_.Attributes(dir_.Path("none.json")); }), kFileNotFound);
  // The parent folder "none" is missing here, so the lookup fails as a missing path, not as a
  // missing file.
  EXPECT_EQ(RaisedNumber([&] { fs_.Attributes(dir_.Path("none\\a.json")); }), kPathNotFound);
  EXPECT_EQ(RaisedNumber([&] { fs_.List(dir_.Path("none")); }), kPathNotFound);
  EXPECT_EQ(RaisedNumber([&] { fs_.OpenInput(dir_.Path("none.json")); }), kFileNotFound);
  // Opening a folder as input fails with the same number as a missing file.
  EXPECT_EQ(RaisedNumber([&] { fs_.OpenInput(dir_.MakeFolder("sub")); }), kFileNotFound);
  EXPECT_FALSE(fs_.CanOpenForReading(dir_.Path("none.json")));
  // "sub" exists as a folder from the line above, but it still cannot be opened for reading.
  EXPECT_FALSE(fs_.CanOpenForReading(dir_.Path("sub")));
}

// The name is given as UTF-8 bytes; opening and listing it must keep every character, which one
// ANSI code page could not hold.
TEST_F(Win32FileSystemTest, NamesOutsideTheAnsiCodePageAreReachedWholly) {
  const std::string name = "\xce\xb1\xce\xb2 \xe2\x82\xac \xe6\x97\xa5.json";  // Greek, euro, CJK
  const Text path = dir_.WriteFile(name, "[1]");
  EXPECT_TRUE(fs_.CanOpenForReading(path));
  std::unique_ptr<InputFile> input = fs_.OpenInput(path);
  char buffer[8];
  // Read returns the count of bytes read; the buffer is larger than the 3-byte file, so one call
  // returns it all.
  EXPECT_EQ(std::string(buffer, input->Read(buffer, sizeof buffer)), "[1]");
  ASSERT_EQ(fs_.List(dir_.path()).size(), 1u);
  EXPECT_EQ(fs_.List(dir_.path())[0].name, TextFromUtf8Lossy(name));
}

TEST_F(Win32FileSystemTest, PathsLongerThanTheOldLimitWork) {
  std::string relative;
  // Six folders of 50 letters plus a backslash each make 306 characters before the file name, well
  // past the classic 260-character MAX_PATH.
  for (int i = 0; i < 6; ++i) relative += std::string(50, static_cast<char>('a' + i)) + "\\";
  const Text folder = dir_.MakeFolder(relative);
  const Text input = folder + u"input.json";
  ASSERT_GT(input.size(), 300u);
  {
    std::unique_ptr<OutputFile> output = fs_.CreateOutput(input);
    output->Write("{\"a\":1}");
    output->Commit();
  }
  // The committed output is a file, so the directory bit is clear.
  EXPECT_EQ(fs_.Attributes(input) & kAttrDirectory, 0);
  EXPECT_TRUE(fs_.CanOpenForReading(input));
  char buffer[16];
  EXPECT_EQ(std::string(buffer, fs_.OpenInput(input)->Read(buffer, sizeof buffer)), "{\"a\":1}");
  EXPECT_EQ(fs_.List(folder).size(), 1u);
  EXPECT_GT(fs_.ModificationTime(input), 1'600'000'000);
}

TEST_F(Win32FileSystemTest, OutputReplacesItsTargetOnlyWhenCommitted) {
  const Text target = dir_.WriteFile("out.xml", "previous");
  {
    std::unique_ptr<OutputFile> output = fs_.CreateOutput(target);
    output->Write("half");
    // While writing, the target still holds its old content.
    EXPECT_EQ(dir_.ReadFile("out.xml"), "previous");
  }  // dropped uncommitted
  EXPECT_EQ(dir_.ReadFile("out.xml"), "previous");
  // Dropping an uncommitted output leaves no temporary file behind.
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"out.xml"});

  std::unique_ptr<OutputFile> output = fs_.CreateOutput(target);
  output->Write("new");
  output->Commit();
  EXPECT_EQ(dir_.ReadFile("out.xml"), "new");
  const Text fresh = dir_.Path("fresh.xml");
  std::unique_ptr<OutputFile> created = fs_.CreateOutput(fresh);
  created->Write("made");
  // Commit also works when the target did not exist before.
  created->Commit();
  EXPECT_EQ(dir_.ReadFile("fresh.xml"), "made");
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"fresh.xml", "out.xml"}));
}

TEST_F(Win32FileSystemTest, ReadOnlyTargetAndFolderAreNotReplaced) {
  const Text target = dir_.WriteFile("locked.xml", "kept");
  SetAttributes(target, FILE_ATTRIBUTE_READONLY);
  // A read-only target is refused as soon as the output is created.
  EXPECT_EQ(RaisedNumber([&] { fs_.CreateOutput(target); }), kPermissionDenied);
  SetAttributes(target, FILE_ATTRIBUTE_NORMAL);

  // Made read-only while the output was written: protected again at the commit.
  std::unique_ptr<OutputFile> output = fs_.CreateOutput(target);
  output->Write("lost");
  SetAttributes(target, FILE_ATTRIBUTE_READONLY);
  // Commit checks the target again, so an output started while the target was writable still fails
  // once it has become read-only.
  EXPECT_EQ(RaisedNumber([&] { output->Commit(); }), kPermissionDenied);
  output.reset();
  SetAttributes(target, FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(dir_.ReadFile("locked.xml"), "kept");
  // A folder with the target's name is refused with the same number as a read-only file.
  EXPECT_EQ(RaisedNumber([&] { fs_.CreateOutput(dir_.MakeFolder("dir.xml")); }), kPermissionDenied);
  // No temporary file from either failed output is left in the folder.
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"dir.xml", "locked.xml"}));
}

TEST_F(Win32FileSystemTest, ReplacedTargetKeepsItsAttributes) {
  const Text target = dir_.WriteFile("shown.xml", "old");
  SetAttributes(target, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  std::unique_ptr<OutputFile> output = fs_.CreateOutput(target);
  output->Write("new");
  output->Commit();
  EXPECT_EQ(dir_.ReadFile("shown.xml"), "new");
  // The replacement takes on the hidden bit of the file it replaced.
  EXPECT_EQ(fs_.Attributes(target) & kAttrHidden, kAttrHidden);
}

TEST_F(Win32FileSystemTest, TemporaryNamesTellHostAndProcessAndGoOnInterrupt) {
  const Text target = dir_.Path("out.xml");
  std::unique_ptr<OutputFile> output = fs_.CreateOutput(target);
  output->Write("partial");
  const std::vector<std::string> names = dir_.Names();
  ASSERT_EQ(names.size(), 1u);
  // On input, size is the buffer length in characters; on success it becomes the name's length
  // without the terminator, so the wstring below has no trailing zero.
  wchar_t host[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  ASSERT_TRUE(GetComputerNameW(host, &size));
  const std::string expected_start = ".korvalen-" + Utf8FromText(TextOf(std::wstring(host, size))) +
                                     "-" + std::to_string(GetCurrentProcessId()) + "-";
  // rfind with position 0 can only match at the start, so this is a starts-with test.
  EXPECT_EQ(names[0].rfind(expected_start, 0), 0u) << names[0];

  // Removes the temporary file while its handle is still open.
  RemoveTemporaryInProgress();  // what the Ctrl+C handler does, with the file still open
  output.reset();
  // After the output is dropped, neither the target nor the temporary file exists.
  EXPECT_TRUE(dir_.Names().empty());
  RemoveTemporaryInProgress();  // nothing in progress: nothing happens
}

// Four leftovers differ in one point each: stale (this host, no such process, two hours old),
// young (only a minute old), other_host, and own (this process's id). Only stale may go.
TEST_F(Win32FileSystemTest, FirstOutputIntoAFolderRemovesOnlyStaleLeftoversOfEndedRuns) {
  wchar_t host[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  ASSERT_TRUE(GetComputerNameW(host, &size));
  const std::string ours = ".korvalen-" + Utf8FromText(TextOf(std::wstring(host, size)));
  // Process ids are multiples of four on Windows: 4000001 names no process.
  const std::string stale = ours + "-4000001-7-0.tmp";
  const std::string young = ours + "-4000001-7-1.tmp";
  const std::string other_host = ".korvalen-elsewhere-4000001-7-2.tmp";
  const std::string own = ours + "-" + std::to_string(GetCurrentProcessId()) + "-7-3.tmp";
  // Sets a leftover's last write time back by the given number of seconds.
  const auto age = [&](const std::string& name, std::uint64_t seconds) {
    const Text path = dir_.Path("leftovers/" + name);
    // Write-attributes access is enough for SetFileTime, and the file is opened without sharing.
    HANDLE file = CreateFileW(WideOf(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // FILETIME counts 100 ns steps, so each second is 10,000,000 ticks; 60 seconds takes
    // 600,000,000 off.
    const std::uint64_t ticks =
        ((std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime) - seconds * 10000000;
    // Splits the 64-bit count back into its low and high halves.
    const FILETIME then{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &then));
    CloseHandle(file);
  };
  for (const std::string& name : {stale, young, other_host, own}) {
    dir_.WriteFile("leftovers/" + name, "partial");
  }
  for (const std::string& name : {stale, other_host, own}) age(name, 2 * 3600);
  age(young, 60);

  // Leftovers are removed as a side effect of this first output into the folder.
  std::unique_ptr<OutputFile> output = fs_.CreateOutput(dir_.Path("leftovers/out.xml"));
  output->Write("<x/>");
  output->Commit();
  EXPECT_FALSE(dir_.Exists("leftovers/" + stale));
  for (const std::string& name : {young, other_host, own}) {
    EXPECT_TRUE(dir_.Exists("leftovers/" + name)) << name;
  }
}

TEST_F(Win32FileSystemTest, StampAndOpeningForAttributes) {
  const Text path = dir_.WriteFile("in.json", "{\"a\":1}");
  FILETIME written{};
  written.dwLowDateTime = 0x12345678;  // in 2021, counted in 100 ns steps from 1601
  written.dwHighDateTime = 0x01D70000;
  {
    HANDLE handle = CreateFileW(WideOf(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(SetFileTime(handle, nullptr, nullptr, &written));
    CloseHandle(handle);
  }
  const std::int64_t ticks = static_cast<std::int64_t>(
      (std::uint64_t{written.dwHighDateTime} << 32) | written.dwLowDateTime);
  const std::unique_ptr<InputFile> input = fs_.OpenInput(path);
  // 7 is the length of the content written; subtracting the ticks between 1601 and 1970 and
  // multiplying by 100 gives nanoseconds since the Unix epoch.
  EXPECT_EQ(input->Stamp(), (FileStamp{7, (ticks - 116444736000000000) * 100}));

  EXPECT_TRUE(fs_.CanOpenForAttributes(path));
  // A folder is not opened for attributes, and neither is a missing file.
  EXPECT_FALSE(fs_.CanOpenForAttributes(dir_.path()));
  EXPECT_FALSE(fs_.CanOpenForAttributes(dir_.Path("missing.json")));
}

TEST_F(Win32FileSystemTest, IdentityIsTheSameForEveryPathToAFile) {
  const Text file = dir_.WriteFile("a.json", "1");
  const std::optional<FileIdentity> plain = fs_.Identity(file);
  ASSERT_TRUE(plain.has_value());
  // Goes through "." and "sub\.." and back out, so it names the same file by another spelling.
  Text roundabout = dir_.path() + u"\\.\\sub\\..\\a.json";
  // Created before the lookup, so every folder named in the roundabout path exists.
  dir_.MakeFolder("sub");
  EXPECT_EQ(fs_.Identity(roundabout), plain);
  EXPECT_NE(fs_.Identity(dir_.WriteFile("b.json", "1")), plain);
  // A missing file has no identity rather than raising.
  EXPECT_FALSE(fs_.Identity(dir_.Path("none.json")).has_value());
}

class RegistrySettingsStoreTest : public ::testing::Test {
 protected:
  static constexpr TextView kBranch = u"Software\\Korvalen tests";
  // Deletes the whole test branch after each test, so values do not carry into the next one.
  ~RegistrySettingsStoreTest() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, WideOf(kBranch).c_str());
  }
  // Rooted at the test branch instead of the default key, so the tests never touch real settings.
  RegistrySettingsStore store_{kBranch};
};

TEST_F(RegistrySettingsStoreTest, MissingKeysReadTheirDefaultAndEmptyTextStaysEmpty) {
  // A missing value reads as the default passed in, and an empty default comes back empty.
  EXPECT_EQ(store_.ReadSetting(u"Snapshot", u""), u"");
  EXPECT_EQ(store_.ReadSetting(u"Snapshot", u"False"), u"False");
  store_.WriteSetting(u"Text2", u"");
  // A stored empty value is returned as empty, not replaced by the default.
  EXPECT_EQ(store_.ReadSetting(u"Text2", u"XML"), u"");
  // 5000 non-ASCII characters check that long values are neither cut short nor garbled.
  const Text long_value(5000, u'\u00e9');
  store_.WriteSetting(u"Text1", long_value);
  EXPECT_EQ(store_.ReadSetting(u"Text1", u"x"), long_value);
  store_.WriteSetting(u"Text1", u"C:\\out\\");
  // A new store over the same branch reads the value, so it was written to the registry and not
  // only kept in memory.
  EXPECT_EQ(RegistrySettingsStore(kBranch).ReadSetting(u"Text1", u"x"), u"C:\\out\\");
}

TEST_F(RegistrySettingsStoreTest, ValuesLiveUnderTheApplicationAndSection) {
  store_.WriteSetting(u"Check1", u"1");
  wchar_t value[8];
  // RegGetValueW takes the size in bytes: 8 wide characters are 16 bytes, room for "1" and its
  // terminator.
  DWORD size = sizeof value;
  const std::wstring key = WideOf(Text(kBranch) + u"\\Veltrane\\Korvalen");
  ASSERT_EQ(
      RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Check1", RRF_RT_REG_SZ, nullptr, value, &size),
      ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(value), L"1");
  // The default store uses the fixed per-user settings path with the same application and section.
  EXPECT_EQ(RegistrySettingsStore().KeyPath(),
            u"Software\\VB and VBA Program Settings\\Veltrane\\Korvalen");
}

TEST(ShellDesktopFolderTest, TheShellNamesAnExistingFolder) {
  const std::optional<Text> desktop = ShellDesktopFolder();
  ASSERT_TRUE(desktop.has_value());
  // The desktop path has no trailing backslash, and the next check shows it names an existing
  // folder.
  EXPECT_NE(desktop->back(), u'\\');
  EXPECT_EQ(NativeFileSystem().Attributes(*desktop) & kAttrDirectory, kAttrDirectory);
}

}  // namespace
}  // namespace korvalen
