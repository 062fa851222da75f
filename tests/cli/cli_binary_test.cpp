// Runs the built korvalen-cli as a user would, in a temp folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace korvalen {
namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// `arguments` is shell text, run with the temp folder as the working folder; `runner` (such
// as setpriv and its options) goes before the program.
Outcome RunProgram(const TempDir& dir, const std::string& arguments,
                   const std::string& runner = "") {
  const std::string command = "cd '" + dir.native() + "' && " + runner +
                              " '" KORVALEN_CLI_PATH "' " + arguments + " >stdout.txt 2>stderr.txt";
  const int raw = std::system(command.c_str());
  Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.ReadFile("stdout.txt"),
                  dir.ReadFile("stderr.txt")};
  return outcome;
}

TEST(CliProgramTest, SavesBesideTheSourcesOrIntoTheOutputFolder) {
  TempDir dir;
  dir.WriteFile("in/person.json", "{\"name\":\"Ann\",\"age\":30}");
  const std::string expected =
      "<?xml version=\"1.0\"?>\r\n<XML>\r\n\t<name>Ann</name>\r\n\t<age>30</age>\r\n</XML>\r\n";

  Outcome beside = RunProgram(dir, "in");
  EXPECT_EQ(beside.status, 0);
  EXPECT_EQ(beside.out, "Done.\n");
  EXPECT_EQ(beside.err, "Processing: person.json\n");
  EXPECT_EQ(dir.ReadFile("in/person.xml"), expected);

  dir.MakeFolder("out");
  Outcome into = RunProgram(dir, "-q --output-dir=out in/person.json");
  EXPECT_EQ(into.status, 0);
  EXPECT_EQ(into.out + into.err, "");
  EXPECT_EQ(dir.ReadFile("out/person.xml"), expected);
}

TEST(CliProgramTest, ExitStatusTellsFailuresFromNothingToDo) {
  TempDir dir;
  dir.WriteFile("in/a.json", "{}");
  EXPECT_EQ(RunProgram(dir, "in/a.json in/missing.json").status, 1);
  EXPECT_TRUE(dir.Exists("in/missing.xml"));
  EXPECT_EQ(RunProgram(dir, "-o nowhere in/a.json").status, 2);
  EXPECT_EQ(RunProgram(dir, "--frobnicate in").status, 2);
  dir.MakeFolder("empty");
  const Outcome empty = RunProgram(dir, "empty");
  EXPECT_EQ(empty.status, 2);
  EXPECT_EQ(empty.out, "No files added.\n");
}

// The session may run as root, who reads every file: the user here is nobody.
TEST(CliProgramTest, AFileTheUserCannotReadIsListedAndFailsAtConversion) {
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

  const Outcome listed = RunProgram(dir, "-n in", as_nobody);
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, "in/a.json\nin/secret.json\n");

  const Outcome converted = RunProgram(dir, "-o out in", as_nobody);
  EXPECT_EQ(converted.status, 1);
  EXPECT_NE(converted.err.find("Permission denied: in/secret.json"), std::string::npos)
      << converted.err;
  EXPECT_TRUE(dir.Exists("out/a.xml"));
}

}  // namespace
}  // namespace korvalen
