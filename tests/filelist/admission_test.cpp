/*
 * Tests the admission rules that decide which names and paths may enter the file list.
 * HasBadCharacters and IsTemporaryFileName judge the name text alone. IsBadFileName and
 * IsExistingFile ask a FileSystem, so the file tests run against the native one, or against a
 * FaultFileSystem set to fail one operation on one path.
 */
#include "filelist/admission.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/fault_file_system.h"
#include "support/temp_dir.h"

namespace korvalen {
namespace {

TEST(AdmissionTest, BadCharactersAreMeasuredInWindows1252Codes) {
  struct Case {
    Text name;
    bool bad;
  };
  // Codes 160 to 255 pass. Control codes, "?", 127 and the codes 128 to 159 fail, and a character
  // the code page lacks fails because it turns into "?".
  const Case cases[] = {
      {u"", false},
      {u"report 2021.v2.json", false},
      {u"~tilde-_+=[]{}!@#$%^&()',;", false},
      {u"caf\u00e9 \u00a0\u00ff.json", false},  // 160 to 255 are good
      {u"\u20ac.json", true},                   // the euro sign's code is 128
      {u"tab\there", true},
      {u"what?.json", true},
      {u"del\u007f", true},
      {u"dash\u2013.json", true},  // en dash, code 150
      {u"\u0081", true},           // an undefined byte kept as its own code, 129
      {u"\u0100.json", true},      // not in the code page: becomes "?"
      {u"\U0001F600.json", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasBadCharacters(c.name), c.bad) << Utf8FromText(c.name);
  }
}

class AdmissionFilesTest : public ::testing::Test {
 protected:
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
};

// A name is bad when its attribute lookup fails: the plain file, the hidden file and the folder
// pass, while a missing path, an empty path and a denied lookup do not.
TEST_F(AdmissionFilesTest, ABadFileNameIsOneWhoseAttributesCannotBeRead) {
  const Text file = dir.WriteFile("a.json", "{}");
  const Text hidden = dir.WriteFile(".h.json", "{}");
  EXPECT_FALSE(IsBadFileName(fs, file));
  EXPECT_FALSE(IsBadFileName(fs, hidden));
  EXPECT_FALSE(IsBadFileName(fs, dir.path()));
  EXPECT_TRUE(IsBadFileName(fs, dir.Path("missing.json")));
  EXPECT_TRUE(IsBadFileName(fs, Text()));
  // An unpaired surrogate has no UTF-8 form, so no file can be named by it.
  EXPECT_TRUE(IsBadFileName(fs, dir.path() + u"/\xD800.json"));

  FaultFileSystem denied;
  denied.Fail(FsOperation::kAttributes, file, RuntimeError{kPermissionDenied, u"denied"});
  EXPECT_TRUE(IsBadFileName(denied, file));
}

// Only a regular file that opens counts, so the folder, the missing path and a pipe with no writer
// are all refused.
TEST_F(AdmissionFilesTest, AnExistingFileIsARegularFileThatOpens) {
  const Text file = dir.WriteFile("a.json", "{}");
  const Text hidden = dir.WriteFile(".hidden.json", "{}");
  const Text fifo = dir.Path("pipe.json");
  ASSERT_EQ(mkfifo(dir.Native("pipe.json").c_str(), 0644), 0);

  EXPECT_TRUE(IsExistingFile(fs, file));
  EXPECT_TRUE(IsExistingFile(fs, hidden));
  EXPECT_FALSE(IsExistingFile(fs, dir.path()));
  EXPECT_FALSE(IsExistingFile(fs, dir.Path("missing.json")));
  EXPECT_FALSE(IsExistingFile(fs, fifo)) << "a pipe without a writer must neither block nor count";
}

TEST(AdmissionNamesTest, TemporaryFilesBeginWithATilde) {
  EXPECT_TRUE(IsTemporaryFileName(u"~a.json"));
  EXPECT_TRUE(IsTemporaryFileName(u"~"));
  EXPECT_FALSE(IsTemporaryFileName(u"a~.json"));
  EXPECT_FALSE(IsTemporaryFileName(u""));
}

}  // namespace
}  // namespace korvalen
