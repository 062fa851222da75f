// korvalen-cli under the limits and signals a user's machine can impose: a file-size limit, a
// memory limit, an unreadable input, an interrupt. Each fails one file at most, never a result.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

// The process environment, passed unchanged to posix_spawn so the spawned program sees the same
// variables as the test.
extern char** environ;

namespace korvalen {
namespace {

// Exit status of the shell command, or -1 when it did not end with a normal exit, together with
// everything it wrote to standard error.
struct Outcome {
  int status;
  std::string err;
};

// `command` is shell text run in the temp folder, `$CLI` naming the program.
Outcome RunShell(const TempDir& dir, const std::string& command) {
  // The command runs after a cd into the temp folder, so in/ and out/ resolve there; standard
  // output is thrown away and standard error is kept in stderr.txt. Callers write \\$CLI: the
  // outer double-quoted shell turns \$ into $, so the inner sh expands CLI only after the
  // assignment.
  const std::string line = "cd '" + dir.native() + "' && CLI='" KORVALEN_CLI_PATH "' && " +
                           command + " >/dev/null 2>stderr.txt";
  // std::system returns a wait status, not an exit code, which is why the next line decodes it.
  const int raw = std::system(("sh -c \"" + line + "\"").c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.ReadFile("stderr.txt")};
}

// The body must bring its own CR LF endings; only the declaration, the XML root tags and their
// line ends are added here.
std::string Xml(const std::string& body) {
  return "<?xml version=\"1.0\"?>\r\n<XML>\r\n" + body + "</XML>\r\n";
}

// Some 2 MB of JSON, which gives some 2 MB of XML.
std::string BigJson() {
  // 2000 members of 1000 'v' characters each, keys k0 to k1999, with a comma before every member
  // but the first: 2000 × 1000 gives the 2 MB.
  std::string json = "{";
  for (int i = 0; i < 2000; ++i) {
    json += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":\"" + std::string(1000, 'v') + "\"";
  }
  return json + "}";
}

TEST(CliLimitsTest, AFileSizeLimitFailsThatFileAndTheRunGoesOn) {
  TempDir dir;
  // The big file comes first in the argument list, so the run must go on past its failure to reach
  // small.json.
  dir.WriteFile("in/big.json", BigJson());
  dir.WriteFile("in/small.json", "{\"k\":1}");
  // A previous output shows that the failed file keeps what was there instead of a truncated
  // result.
  dir.WriteFile("out/big.xml", "previous");
  const Outcome outcome =
      RunShell(dir, "ulimit -f 200 && \\$CLI --no-tabs -o out in/big.json in/small.json");
  EXPECT_EQ(outcome.status, 1);
  // "File too large" is the text for EFBIG, the error a write past the file-size limit gets.
  EXPECT_NE(outcome.err.find("File too large"), std::string::npos) << outcome.err;
  EXPECT_EQ(dir.ReadFile("out/big.xml"), "previous");
  EXPECT_EQ(dir.ReadFile("out/small.xml"), Xml("<k>1</k>\r\n"));
  // Exactly these two names: the aborted write left no temporary beside them.
  EXPECT_EQ(dir.Names("out"), (std::vector<std::string>{"big.xml", "small.xml"}));
}

// Matches may overlap, since the search resumes one past the last match: "aa" occurs twice in
// "aaa". An empty part matches at every position, giving text.size() + 1.
int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(CliLimitsTest, AFullDiskFailsThatFileWithOneReportAndTheRunGoesOn) {
  TempDir dir;
  dir.WriteFile("in/big.json", BigJson());
  dir.WriteFile("in/small.json", "{\"k\":1}");
  dir.MakeFolder("disk");
  // Mounting usually needs privileges; when it fails the test is skipped rather than failed.
  if (std::system(
          ("mount -t tmpfs -o size=1m tmpfs '" + dir.Native("disk") + "' 2>/dev/null").c_str()) !=
      0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here";
  }
  dir.WriteFile("disk/big.xml", "previous");
  const Outcome outcome = RunShell(dir, "\\$CLI --no-tabs -o disk in/big.json in/small.json");
  // Everything is read before unmounting, because afterwards the folder shows the empty directory
  // below the mount.
  const std::vector<std::string> names = dir.Names("disk");
  const std::string kept = dir.ReadFile("disk/big.xml");
  const std::string small = dir.ReadFile("disk/small.xml");
  EXPECT_EQ(std::system(("umount '" + dir.Native("disk") + "'").c_str()), 0);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("No space left on device"), std::string::npos) << outcome.err;
  // At most one full report, not one per write.
  EXPECT_LE(Occurrences(outcome.err, " at line "), 1) << outcome.err;
  EXPECT_EQ(kept, "previous");
  EXPECT_EQ(small, Xml("<k>1</k>\r\n"));
  EXPECT_EQ(names, (std::vector<std::string>{"big.xml", "small.xml"}));
}

TEST(CliLimitsTest, MaxOutputSizeStopsALargerOutput) {
  TempDir dir;
  dir.WriteFile("in/big.json", BigJson());
  dir.WriteFile("out/big.xml", "previous");
  // The message prints 1M as 1,048,576 bytes, so the suffix counts in powers of two.
  const Outcome stopped = RunShell(dir, "\\$CLI --max-output-size 1M -o out in/big.json");
  EXPECT_EQ(stopped.status, 1);
  EXPECT_NE(stopped.err.find("output passed the limit of 1,048,576 bytes"), std::string::npos)
      << stopped.err;
  EXPECT_EQ(dir.ReadFile("out/big.xml"), "previous");
  // A 3M limit lets the same input through, and the next check shows the accepted output really is
  // larger than the first limit.
  EXPECT_EQ(RunShell(dir, "\\$CLI --max-output-size 3M -o out in/big.json").status, 0);
  EXPECT_GT(dir.ReadFile("out/big.xml").size(), std::size_t{1} << 20);
  // An unknown size suffix is a usage error, status 2, not a file failure.
  EXPECT_EQ(RunShell(dir, "\\$CLI --max-output-size 3Q -o out in/big.json").status, 2);
}

#ifndef __SANITIZE_ADDRESS__
// The sanitizers cannot start under a memory limit, so this runs in the release build only.
TEST(CliLimitsTest, RunningOutOfMemoryFailsThatFileOnly) {
  TempDir dir;
  dir.MakeFolder("out");
  dir.WriteFile("in/huge.json", "");
  // Extending an empty file gives 150 << 20 = 157,286,400 bytes of zeros without using disk; the
  // message below prints that as 157.3 MB.
  ASSERT_EQ(truncate(dir.Native("in/huge.json").c_str(), 150 << 20), 0);  // sparse: no disk
  dir.WriteFile("in/small.json", "{\"k\":1}");
  const Outcome outcome =
      RunShell(dir, "ulimit -v 100000 && \\$CLI -o out in/huge.json in/small.json");
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  EXPECT_NE(outcome.err.find("in/huge.json: out of memory (157.3 MB input)"), std::string::npos)
      << outcome.err;
  // The huge input leaves no output at all, since out was empty before the run.
  EXPECT_EQ(dir.Names("out"), std::vector<std::string>{"small.xml"});
}
#endif

TEST(CliLimitsTest, AnUnreadableInputKeepsTheEarlierResultOrGivesTheEmptyDocument) {
  // The test needs setpriv to run the program as another user; without it the test is skipped.
  if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is not installed";
  TempDir dir;
  dir.WriteFile("in/a.json", "{\"k\":1}");
  dir.WriteFile("in/b.json", "{\"k\":2}");
  dir.WriteFile("out/a.xml", "previous");
  // As a user without the right to read the inputs, in folders that user may write.
  for (const char* path : {"", "/in", "/out", "/out/a.xml"}) {
    ASSERT_EQ(chmod((dir.native() + path).c_str(), 0777), 0);
  }
  for (const char* input : {"in/a.json", "in/b.json"}) {
    // Mode 0 takes every permission away, so the other user cannot open either input.
    ASSERT_EQ(chmod(dir.Native(input).c_str(), 0), 0);
  }
  const Outcome outcome = RunShell(
      dir, "setpriv --reuid=65534 --regid=65534 --clear-groups \\$CLI -o out in/a.json in/b.json");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(dir.ReadFile("out/a.xml"), "previous");
  // b had no earlier output, so it gets the empty document rather than nothing.
  EXPECT_EQ(dir.ReadFile("out/b.xml"), Xml(""));
}

TEST(CliLayoutTest, KeepTreeMirrorsTheFoldersInputsWereFoundIn) {
  TempDir dir;
  dir.WriteFile("tree/a/x.json", "{\"k\":1}");
  dir.WriteFile("tree/b/c/x.json", "{\"k\":2}");
  dir.WriteFile("loose/x.json", "{\"k\":3}");
  dir.MakeFolder("flat");
  dir.MakeFolder("kept");
  // Without it the same names collide: the first converts, the others are refused.
  const Outcome flat = RunShell(dir, "\\$CLI -q --no-tabs -o flat tree");
  EXPECT_EQ(flat.status, 1);
  EXPECT_EQ(dir.Names("flat"), std::vector<std::string>{"x.xml"});
  EXPECT_EQ(RunShell(dir, "\\$CLI -q --no-tabs --keep-tree -o kept tree loose/x.json").status, 0);
  // With --keep-tree each output sits at the path its input had below the named folder; a file
  // named directly, like loose/x.json, lands at the top.
  EXPECT_EQ(dir.ReadFile("kept/a/x.xml"), Xml("<k>1</k>\r\n"));
  EXPECT_EQ(dir.ReadFile("kept/b/c/x.xml"), Xml("<k>2</k>\r\n"));
  EXPECT_EQ(dir.ReadFile("kept/x.xml"), Xml("<k>3</k>\r\n"));
  // --keep-tree without an output folder is refused as a usage error.
  EXPECT_EQ(RunShell(dir, "\\$CLI --keep-tree tree").status, 2);
}

// True once `pid` handles `signal_number` (its SigCgt mask in /proc).
bool Handles(pid_t pid, int signal_number) {
  // SigCgt is a hex mask in which bit n - 1 stands for signal n: SIGINT, 2, is bit 1. A missing
  // file or line, as for a process already gone, gives false.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return (mask >> (signal_number - 1)) & 1;
  }
  return false;
}

TEST(CliSignalsTest, AnInterruptEndsTheRunWithTheSignalsStatusAndNoTemporary) {
  TempDir dir;
  const std::string input = Utf8FromText(dir.WriteFile("in/a.json", "{\"k\":1}"));
  dir.WriteFile("out/a.xml", "previous");
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    std::string program = KORVALEN_CLI_PATH;
    std::string quiet = "-q", pause = "--pause", seconds = "60", output = "-o";
    std::string folder = dir.Native("out");
    std::string in = input;
    // posix_spawn wants mutable char pointers, so each argument is first copied into a local
    // string that outlives the call.
    char* argv[] = {program.data(), quiet.data(),  pause.data(), seconds.data(),
                    output.data(),  folder.data(), in.data(),    nullptr};
    // Whatever this process ignores, the program starts with every signal at its default.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    // A full set plus the POSIX_SPAWN_SETSIGDEF flag resets every signal to its default action in
    // the child.
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv, environ), 0);
    posix_spawnattr_destroy(&attributes);
    // Waits up to about 3 s for the program to install its handler; a signal sent earlier would
    // hit the default action and end the process without a normal exit.
    for (int i = 0; i < 3000 && !Handles(pid, signal_number); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto sent = std::chrono::steady_clock::now();
    kill(pid, signal_number);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(30));
    // A normal exit with 128 plus the signal number: 130 for SIGINT, 143 for SIGTERM, 129 for
    // SIGHUP.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal_number) << status;
    EXPECT_EQ(dir.ReadFile("out/a.xml"), "previous");
    // Only a.xml, still holding "previous": the interrupted run left no temporary in the folder.
    EXPECT_EQ(dir.Names("out"), std::vector<std::string>{"a.xml"});
  }
}

}  // namespace
}  // namespace korvalen
