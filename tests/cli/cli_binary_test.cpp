// Runs the built korvalen-cli as a user would, in a temp folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace korvalen {
namespace {

// The exit status (-1 when the process did not exit normally) and the text of the standard output
// and standard error files.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// `arguments` is shell text, run with the temp folder as the working folder; `runner` (such
// as setpriv and its options) goes before the program.
Outcome RunProgram(const TempDir& dir, const std::string& arguments,
                   const std::string& standard_output = "stdout.txt",
                   const std::string& runner = "") {
  // The command first changes into the temp folder, so relative paths in the arguments and both
  // redirect files resolve there. KORVALEN_CLI_PATH is a string literal joined at compile time and
  // quoted for the shell. The arguments are left unquoted so shell expansions such as $(printf
  // ...) run.
  const std::string command = "cd '" + dir.native() + "' && " + runner +
                              " '" KORVALEN_CLI_PATH "' " + arguments + " >" + standard_output +
                              " 2>stderr.txt";
  const int raw = std::system(command.c_str());
  // WEXITSTATUS is read only when WIFEXITED holds. Standard output may go elsewhere, such as
  // /dev/full, so stdout.txt is read only if it exists; standard error always goes to stderr.txt.
  Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
                  dir.Exists("stdout.txt") ? dir.ReadFile("stdout.txt") : "",
                  dir.ReadFile("stderr.txt")};
  return outcome;
}

// Without -o, the result lands next to its source. "Done." goes to standard output, while the
// per-file line and the counts go to standard error. The XML uses CRLF line ends and tab indents.
TEST(CliProgramTest, SavesBesideTheSourcesOrIntoTheOutputFolder) {
  TempDir dir;
  dir.WriteFile("in/person.json", "{\"name\":\"Ann\",\"age\":30}");
  const std::string expected =
      "<?xml version=\"1.0\"?>\r\n<XML>\r\n\t<name>Ann</name>\r\n\t<age>30</age>\r\n</XML>\r\n";

  Outcome beside = RunProgram(dir, "in");
  EXPECT_EQ(beside.status, 0);
  EXPECT_EQ(beside.out, "Done.\n");
  EXPECT_EQ(beside.err,
            "in/person.json: converted to in/person.xml\n"
            "korvalen-cli: 1 converted, 0 repaired, 0 failed, 0 refused\n");
  EXPECT_EQ(dir.ReadFile("in/person.xml"), expected);

  dir.MakeFolder("out");
  // -q silences all output on success, and --output-dir writes into out/ instead of beside the
  // source.
  Outcome into = RunProgram(dir, "-q --output-dir=out in/person.json");
  EXPECT_EQ(into.status, 0);
  EXPECT_EQ(into.out + into.err, "");
  EXPECT_EQ(dir.ReadFile("out/person.xml"), expected);
}

// Status 1 means some file failed. Status 2 means the run stopped before converting anything,
// whether from a bad option, a missing output folder or no files found.
TEST(CliProgramTest, ExitStatusTellsFailuresFromNothingToDo) {
  TempDir dir;
  dir.WriteFile("in/a.json", "{}");
  EXPECT_EQ(RunProgram(dir, "in/a.json in/missing.json").status, 1);
  // The missing input still leaves an output file behind.
  EXPECT_TRUE(dir.Exists("in/missing.xml"));
  EXPECT_EQ(RunProgram(dir, "-o nowhere in/a.json").status, 2);
  EXPECT_EQ(RunProgram(dir, "--frobnicate in").status, 2);
  dir.MakeFolder("empty");
  const Outcome empty = RunProgram(dir, "empty");
  EXPECT_EQ(empty.status, 2);
  EXPECT_EQ(empty.out, "No files added.\n");
}

// The file name holds bytes 0xE9 and 0xFF, which are not valid UTF-8. printf's octal escapes \351
// and \377 put the same bytes on the command line.
TEST(CliProgramTest, ANameThatIsNotUtf8IsConvertedByteForByte) {
  TempDir dir;
  dir.WriteFile("in/caf\xE9 \xFF.json", "{\"k\":1}");
  const std::string expected = "<?xml version=\"1.0\"?>\r\n<XML>\r\n\t<k>1</k>\r\n</XML>\r\n";

  // -n lists the scanned folder's file and then the named file, each written back as its exact
  // bytes.
  Outcome listed = RunProgram(dir, "-n in \"$(printf 'in/caf\\351 \\377.json')\"");
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.out, "in/caf\xE9 \xFF.json\nin/caf\xE9 \xFF.json\n");

  dir.MakeFolder("out");
  // A name given on the command line keeps its bytes in the output file name.
  Outcome named = RunProgram(dir, "-q -o out \"$(printf 'in/caf\\351 \\377.json')\"");
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(dir.ReadFile("out/caf\xE9 \xFF.xml"), expected);

  // A name found by scanning the folder also keeps its bytes.
  Outcome scanned = RunProgram(dir, "-q in");
  EXPECT_EQ(scanned.status, 0) << scanned.err;
  EXPECT_EQ(dir.ReadFile("in/caf\xE9 \xFF.xml"), expected);
}

TEST(CliProgramTest, EncodingUtf8RefusesAnInputThatIsNotUtf8) {
  TempDir dir;
  dir.WriteFile("in/bad.json", "{\"a\":1,\n\"caf\xE9\":2}");
  dir.WriteFile("in/bad.xml", "previous result");
  Outcome refused = RunProgram(dir, "-q --encoding utf-8 in/bad.json");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("in/bad.json is not UTF-8 (line 2, column 5: byte 0xE9)"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(dir.ReadFile("in/bad.xml"), "previous result");

  // Read as windows-1252, the same byte is a character, and it appears unchanged in the tag name.
  EXPECT_EQ(RunProgram(dir, "-q --encoding=windows-1252 in/bad.json").status, 0);
  EXPECT_EQ(
      dir.ReadFile("in/bad.xml"),
      "<?xml version=\"1.0\"?>\r\n<XML>\r\n\t<a>1</a>\r\n\t<caf\xE9>2</caf\xE9>\r\n</XML>\r\n");
  // An unknown encoding name is a usage error, status 2.
  const Outcome unknown = RunProgram(dir, "--encoding latin1 in/bad.json");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("invalid encoding 'latin1'"), std::string::npos);
}

TEST(CliProgramTest, FailuresAreOneLineEachAndAFullStandardOutputFails) {
  TempDir dir;
  dir.WriteFile("in/a.json", "{}");
  dir.MakeFolder("out/a.xml");  // a folder where the result should go
  // Creating out/a.xml fails because a folder already has that name. The failure is a single line
  // that starts with the input path, and -q drops the counts line.
  const Outcome folder = RunProgram(dir, "-q -o out in/a.json");
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.err.rfind("in/a.json: ", 0), 0u);
  EXPECT_EQ(std::count(folder.err.begin(), folder.err.end(), '\n'), 1);

  // Writes to /dev/full fail with ENOSPC, so even a dry run's listing ends with status 1 and the
  // message from standard error.
  const Outcome full = RunProgram(dir, "-n in", "/dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "korvalen-cli: cannot write to standard output: No space left on device\n");
}

// The session may run as root, who reads every file: the user here is nobody.
TEST(CliProgramTest, AFileTheUserCannotReadIsListedAndFailsAtConversion) {
  // Probe: running true as uid and gid 65534 succeeds only where the current user may switch
  // users.
  if (std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true") != 0) {
    GTEST_SKIP() << "cannot become another user here";
  }
  TempDir dir;
  dir.WriteFile("in/a.json", "{}");
  dir.WriteFile("in/secret.json", "{}");
  dir.MakeFolder("out");
  ASSERT_EQ(
      std::system(("chmod 755 '" + dir.native() + "' '" + dir.Native("in") + "' && chmod 777 '" +
                   dir.Native("out") + "' && chmod 0 '" + dir.Native("in/secret.json") + "'")
                      .c_str()),
      0);
  const std::string as_nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups";

  // Listing needs only the folder entries, so the unreadable file is still listed.
  const Outcome listed = RunProgram(dir, "-n in", "stdout.txt", as_nobody);
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, "in/a.json\nin/secret.json\n");

  // Conversion fails for secret.json alone, and a.json still converts.
  const Outcome converted = RunProgram(dir, "-o out in", "stdout.txt", as_nobody);
  EXPECT_EQ(converted.status, 1);
  EXPECT_NE(converted.err.find("in/secret.json: cannot read it: Permission denied"),
            std::string::npos)
      << converted.err;
  EXPECT_TRUE(dir.Exists("out/a.xml"));
}

}  // namespace
}  // namespace korvalen
