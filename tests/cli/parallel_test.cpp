// Several files at once must give exactly what one after another gives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

namespace korvalen::cli {
namespace {

using Args = std::vector<std::string>;

struct RunResult {
  int status;
  std::string out;
  std::string err;
  std::map<std::string, std::string> files;  // every file below the run's folder, by path
};

class ParallelRunTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& relative) const { return dir_.native() + "/run/" + relative; }

  // Valid, repaired, unreadable, refused and colliding inputs, of sizes far enough apart that
  // parallel workers finish them out of list order.
  void MakeInputs() {
    std::filesystem::remove_all(dir_.native() + "/run");
    std::string big = "[";
    for (int i = 0; i < 10000; ++i)
      big += "{\"n\":" + std::to_string(i) + ",\"s\":\"caf\xc3\xa9 \\\"q\\\"\"},";
    big += "{}]";
    dir_.WriteFile("run/in/big.json", big);
    for (int i = 0; i < 24; ++i) {
      dir_.WriteFile("run/in/f" + std::to_string(i) + ".json",
                     "{\"k\":\"" + std::string(static_cast<std::size_t>(i * 37), 'x') +
                         "\",\"a\":[1,-2.5e3,true,null]}");
    }
    dir_.WriteFile("run/in/repaired.json", "{\"a\":[1,\n2");
    dir_.WriteFile("run/in/not_json.json", "hello \x01 there");
    dir_.WriteFile("run/in/dup.json", "{\"from\":\"in\"}");
    dir_.WriteFile("run/in/sub/dup.json", "{\"from\":\"sub\"}");
    dir_.WriteFile("run/in/listed.json", "{\"b\":2}");
    dir_.WriteFile("run/out/listed.xml", "{\"c\":3}");
    dir_.WriteFile("run/in/locked.json", "{\"d\":4}");
    dir_.WriteFile("run/out/locked.xml", "kept");
    ASSERT_EQ(chmod(Path("out/locked.xml").c_str(), 0444), 0);
  }

  Args Inputs() const {
    Args inputs = {Path("in/big.json")};
    for (int i = 0; i < 12; ++i) inputs.push_back(Path("in/f" + std::to_string(i) + ".json"));
    for (const char* name : {"repaired.json", "missing.json", "dup.json", "sub/dup.json",
                             "listed.json", "not_json.json", "locked.json", "f3.json"}) {
      inputs.push_back(Path(std::string("in/") + name));
    }
    inputs.push_back(Path("out/listed.xml"));
    for (int i = 12; i < 24; ++i) inputs.push_back(Path("in/f" + std::to_string(i) + ".json"));
    return inputs;
  }

  RunResult RunWith(const Args& flags, const std::string& jobs) {
    MakeInputs();
    Args args = flags;
    args.insert(args.end(), {"-j", jobs, "-o", Path("out")});
    const Args inputs = Inputs();
    args.insert(args.end(), inputs.begin(), inputs.end());
    std::ostringstream out, err;
    FakeClock clock(100.0, 0.5);
    RunResult result;
    result.status = cli::Run(args, out, err, Environment{NativeFileSystem(), clock, false});
    result.out = out.str();
    result.err = err.str();
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(dir_.native() + "/run")) {
      if (entry.is_regular_file()) result.files[entry.path().string()] = ReadBytes(entry.path());
    }
    return result;
  }

  TempDir dir_;
};

TEST_F(ParallelRunTest, FourJobsGiveTheFilesLinesAndStatusOfOne) {
  for (const Args& flags :
       {Args{}, Args{"-v"}, Args{"-q"}, Args{"-f", "xpath"}, Args{"-f", "elements", "--no-tabs"}}) {
    SCOPED_TRACE(flags.empty() ? "classic" : flags[0] + (flags.size() > 1 ? " " + flags[1] : ""));
    const RunResult one = RunWith(flags, "1");
    const RunResult four = RunWith(flags, "4");
    EXPECT_EQ(four.status, one.status);
    EXPECT_EQ(four.out, one.out);
    EXPECT_EQ(four.err, one.err);
    EXPECT_EQ(four.files, one.files);
  }
}

// Standard error that counts how often it was flushed, as an unbuffered stream writes.
class CountingBuffer : public std::stringbuf {
 public:
  int flushes = 0;

 protected:
  int sync() override {
    ++flushes;
    return std::stringbuf::sync();
  }
};

TEST_F(ParallelRunTest, TheLinesOfEntriesFinishedTogetherGoOutInOneWrite) {
  const RunResult one = RunWith({}, "1");
  MakeInputs();
  Args args = {"-j", "4", "-o", Path("out")};
  const Args inputs = Inputs();
  args.insert(args.end(), inputs.begin(), inputs.end());
  std::ostringstream out;
  CountingBuffer buffer;
  std::ostream err(&buffer);
  FakeClock clock(100.0, 0.5);
  EXPECT_EQ(cli::Run(args, out, err, Environment{NativeFileSystem(), clock, false}), one.status);
  EXPECT_EQ(buffer.str(), one.err);
  // The first input is the largest: the small ones wait for it and are shown with it.
  const auto lines = std::count(one.err.begin(), one.err.end(), '\n');
  EXPECT_LT(buffer.flushes * 2, lines) << buffer.flushes << " writes for " << lines << " lines";
}

TEST_F(ParallelRunTest, RunWideRulesHoldOutOfOrder) {
  const RunResult run = RunWith({}, "4");
  EXPECT_EQ(run.status, kExitFailures);
  const std::string& err = run.err;
  // The first input of a shared output writes it; the later one is refused.
  EXPECT_EQ(run.files.at(Path("out/dup.xml")).find("sub"), std::string::npos);
  EXPECT_NE(err.find(Path("in/sub/dup.json") + ": The output file " + Path("out/dup.xml") +
                     " is the result of " + Path("in/dup.json")),
            std::string::npos);
  // An output that is a listed input stays as it was, from either side.
  EXPECT_EQ(run.files.at(Path("out/listed.xml")), "{\"c\":3}");
  EXPECT_NE(err.find(Path("in/listed.json") +
                     ": The output file would overwrite another input of this run"),
            std::string::npos);
  EXPECT_NE(err.find(Path("out/listed.xml") + ": The output file would overwrite its own input"),
            std::string::npos);
  EXPECT_EQ(run.files.at(Path("out/locked.xml")), "kept");
  // One failure stops nothing: the files after it are converted, in list order.
  const std::size_t missing = err.find(Path("in/missing.json") + ": ");
  const std::size_t last = err.find(Path("in/f23.json") + ": converted to ");
  ASSERT_NE(missing, std::string::npos);
  ASSERT_NE(last, std::string::npos);
  // The first and largest input, finished last, still has the first line.
  EXPECT_EQ(err.find(Path("in/big.json") + ": warning: "), 0u);
  EXPECT_LT(missing, last);
  EXPECT_NE(err.find("korvalen-cli: 26 converted, 3 repaired, 2 failed, 3 refused\n"),
            std::string::npos);
}

// An input that an earlier entry writes exists only once that entry is done; its refusal says so.
TEST_F(ParallelRunTest, AnInputWrittenEarlierInTheRunIsRefusedAsInOrder) {
  for (const std::string jobs : {"1", "4"}) {
    std::filesystem::remove_all(dir_.native() + "/run");
    dir_.WriteFile("run/in/a.json", "{\"a\":1}");
    dir_.WriteFile("run/in/b.json", "{\"b\":1}");
    dir_.MakeFolder("run/out");
    std::ostringstream out, err;
    FakeClock clock(100.0, 0.5);
    EXPECT_EQ(cli::Run(Args{"-j", jobs, "-o", Path("out"), Path("in/a.json"), Path("out/a.xml"),
                            Path("in/b.json")},
                       out, err, Environment{NativeFileSystem(), clock, false}),
              kExitFailures);
    EXPECT_EQ(err.str(),
              Path("in/a.json") + ": converted to " + Path("out/a.xml") + "\n" + Path("out/a.xml") +
                  ": The output file would overwrite its own input: " + Path("out/a.xml") + "\n" +
                  Path("in/b.json") + ": converted to " + Path("out/b.xml") +
                  "\nkorvalen-cli: 2 converted, 0 repaired, 0 failed, 1 refused\n");
  }
}

// Entries before such an input convert side by side; it and those after it, in order.
TEST_F(ParallelRunTest, AnInputWrittenEarlierSplitsTheRunWhereItStands) {
  std::map<std::string, RunResult> runs;
  for (const std::string jobs : {"1", "4"}) {
    std::filesystem::remove_all(dir_.native() + "/run");
    Args args = {"-j", jobs, "-o", Path("out")};
    for (int i = 0; i < 12; ++i) {
      const std::string name = "in/c" + std::to_string(i) + ".json";
      dir_.WriteFile("run/" + name,
                     "{\"c\":[" + std::string(static_cast<std::size_t>(i * 50), '1') + "]}");
      args.push_back(Path(name));
      if (i == 5) {
        // c5's output is read back, and written again by the entry after it.
        args.push_back(Path("out/c5.xml"));
        dir_.WriteFile("run/in/sub/c5.json", "{\"again\":1}");
        args.push_back(Path("in/sub/c5.json"));
      }
    }
    dir_.MakeFolder("run/out");
    std::ostringstream out, err;
    FakeClock clock(100.0, 0.5);
    RunResult& run = runs[jobs];
    run.status = cli::Run(args, out, err, Environment{NativeFileSystem(), clock, false});
    run.err = err.str();
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(dir_.native() + "/run")) {
      if (entry.is_regular_file()) run.files[entry.path().string()] = ReadBytes(entry.path());
    }
  }
  const RunResult& one = runs["1"];
  EXPECT_NE(one.err.find(Path("in/sub/c5.json") + ": The output file " + Path("out/c5.xml") +
                         " is the result of " + Path("in/c5.json")),
            std::string::npos)
      << one.err;
  EXPECT_NE(one.err.find("converted to " + Path("out/c11.xml")), std::string::npos);
  EXPECT_EQ(runs["4"].status, one.status);
  EXPECT_EQ(runs["4"].err, one.err);
  EXPECT_EQ(runs["4"].files, one.files);
}

}  // namespace
}  // namespace korvalen::cli
