/*
 * Tests ParseCommandLine and cli::Run in-process. ParsedCommandLine holds CliOptions when parsing
 * succeeds. Run writes results to an output and an error stream and returns kExitOk, kExitFailures
 * or kExitStopped. CliConvertTest supplies an Environment of a fault-injecting file system, a fake
 * clock and a terminal flag, with cores set to 1 so files are handled one at a time. Each run
 * starts from empty streams, so its whole text can be compared exactly.
 */
#include "cli/cli.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "platform/error_trap.h"
#include "support/fake_clock.h"
#include "support/fault_file_system.h"
#include "support/temp_dir.h"

namespace korvalen::cli {
namespace {

using Args = std::vector<std::string>;

// The second line of every usage error.
const std::string kHint = "Try 'korvalen-cli --help' for more information.\n";

// Expected classic-format document: the XML declaration, an <XML> root and the body lines, all
// ending in CRLF. The body lines carry their own indentation.
std::string Xml(const std::vector<std::string>& body) {
  std::string xml = "<?xml version=\"1.0\"?>\r\n<XML>\r\n";
  for (const std::string& line : body) xml += line + "\r\n";
  return xml + "</XML>\r\n";
}

// Counts occurrences, overlapping ones included, because each search resumes one character past
// the last match.
std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; ++at) ++count;
  return count;
}

// Short options with separate or attached values, long options with a space or "=", and options
// placed after paths must all parse the same.
TEST(CliParseTest, AcceptsTheUsualOptionForms) {
  for (const Args& args :
       {Args{"-o", "out", "a"}, Args{"-oout", "a"}, Args{"--output-dir", "out", "a"},
        Args{"--output-dir=out", "a"}, Args{"a", "-o", "out"}}) {
    SCOPED_TRACE(args[0]);
    const ParsedCommandLine parsed = ParseCommandLine(args);
    ASSERT_TRUE(std::holds_alternative<CliOptions>(parsed));
    const CliOptions& options = std::get<CliOptions>(parsed);
    EXPECT_EQ(options.output_dir, "out");
    EXPECT_EQ(options.paths, Args{"a"});
  }

  // "-nqv" bundles three flags. "--" ends the options, so later words, even "-o" and "-", are
  // paths. With no -o, output_dir stays empty, and jobs defaults to 0.
  const ParsedCommandLine parsed = ParseCommandLine(
      Args{"-nqv", "--no-tabs", "-r", "Root", "-aItem", "--pause=0.5", "--", "-o", "-", "--x"});
  ASSERT_TRUE(std::holds_alternative<CliOptions>(parsed));
  const CliOptions& options = std::get<CliOptions>(parsed);
  EXPECT_TRUE(options.dry_run);
  EXPECT_TRUE(options.quiet);
  EXPECT_TRUE(options.verbose);
  EXPECT_FALSE(options.tabs);
  EXPECT_EQ(options.root_tag, "Root");
  EXPECT_EQ(options.array_tag, "Item");
  EXPECT_EQ(options.pause_seconds, 0.5);
  EXPECT_EQ(options.paths, (Args{"-o", "-", "--x"}));
  EXPECT_FALSE(options.output_dir.has_value());
  EXPECT_EQ(options.jobs, 0);

  // In "-qj", j comes last in the bundle, so it takes the next word, "4", as its value.
  for (const Args& args : {Args{"-j4", "a"}, Args{"--jobs", "4", "a"}, Args{"-qj", "4", "a"}}) {
    const ParsedCommandLine jobs = ParseCommandLine(args);
    ASSERT_TRUE(std::holds_alternative<CliOptions>(jobs));
    EXPECT_EQ(std::get<CliOptions>(jobs).jobs, 4);
  }
}

// Each case must return kExitStopped, leave standard output empty and write exactly its error line
// plus the hint. Jobs must be from 1 to 64, and even a leading "+" is refused.
TEST(CliRunTest, UsageErrorsNameTheProblemAndPointToHelp) {
  struct Case {
    Args args;
    std::string first_line;
  } cases[] = {
      {{"--bogus", "a"}, "unrecognized option '--bogus'"},
      {{"-x", "a"}, "invalid option -- 'x'"},
      {{"a", "-o"}, "option requires an argument -- 'o'"},
      {{"a", "--root-tag"}, "option '--root-tag' requires an argument"},
      {{"--no-tabs=yes", "a"}, "option '--no-tabs' doesn't allow an argument"},
      {{"--pause", "-1", "a"}, "invalid number of seconds for --pause: '-1'"},
      {{"--pause", "soon", "a"}, "invalid number of seconds for --pause: 'soon'"},
      {{"-o", "", "a"}, "the output folder must not be empty"},
      {{"-q"}, "no PATH given"},
      {{"-f", "json", "a"}, "invalid format 'json': use classic, elements or xpath"},
      {{"-f", "elements", "-r", "1st", "a"}, "the root tag '1st' is not a valid XML name"},
      {{"--format=elements", "-a", "a:b", "a"}, "the array tag 'a:b' is not a valid XML name"},
      {{"-", "a"}, "'-' cannot be given with other paths"},
      {{"-o", "out", "-"}, "'-' cannot be given with --output-dir"},
      {{"-j", "0", "a"}, "invalid number of jobs for --jobs: '0' (1 to 64)"},
      {{"--jobs=65", "a"}, "invalid number of jobs for --jobs: '65' (1 to 64)"},
      {{"-j", "two", "a"}, "invalid number of jobs for --jobs: 'two' (1 to 64)"},
      {{"-j+2", "a"}, "invalid number of jobs for --jobs: '+2' (1 to 64)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_line);
    std::ostringstream out, err;
    EXPECT_EQ(cli::Run(c.args, out, err), kExitStopped);
    EXPECT_EQ(err.str(), "korvalen-cli: " + c.first_line + "\n" + kHint);
    EXPECT_EQ(out.str(), "");
  }
}

// --help is honoured even after a path. Both it and --version print to standard output and leave
// standard error empty.
TEST(CliRunTest, HelpAndVersionGoToStandardOutput) {
  std::ostringstream out, err;
  EXPECT_EQ(cli::Run(Args{"a", "--help"}, out, err), kExitOk);
  EXPECT_EQ(out.str(), UsageText());
  EXPECT_NE(out.str().find("-o, --output-dir DIR"), std::string::npos);

  std::ostringstream version_out;
  EXPECT_EQ(cli::Run(Args{"--version"}, version_out, err), kExitOk);
  EXPECT_EQ(version_out.str().rfind("korvalen-cli ", 0), 0u);
  EXPECT_EQ(err.str(), "");
}

class CliConvertTest : public ::testing::Test {
 protected:
  // Clears both streams, so each run's text is compared on its own.
  int RunCli(Args args) {
    out_.str("");
    err_.str("");
    // One file at a time: the fault file system counts calls in order.
    Environment environment{fs_, clock_, terminal_};
    environment.cores = 1;
    return cli::Run(args, out_, err_, environment);
  }
  // Paths as the platform spells them, since the console lines repeat them as given.
  std::string In(const std::string& relative) const { return dir_.Native("in/" + relative); }

  TempDir dir_;
  FaultFileSystem fs_;
  // 0.5 is the clock step that SetStep replaces in the rate-limit test.
  FakeClock clock_{100.0, 0.5};
  // Off by default, so no progress line appears unless a test sets it.
  bool terminal_ = false;
  std::ostringstream out_;
  std::ostringstream err_;
};

// A folder argument is scanned into its subfolders, only .json files are converted, and each
// result is written beside its source. Lines follow name order, so b.json comes before sub/a.json.
TEST_F(CliConvertTest, FolderArgumentConvertsItsJsonFilesBesideThem) {
  dir_.WriteFile("in/b.json", "{\"k\":\"b\"}");
  dir_.WriteFile("in/sub/a.json", "{\"k\":\"a\"}");
  dir_.WriteFile("in/notes.txt", "{}");
  EXPECT_EQ(RunCli({dir_.Native("in")}), kExitOk);
  EXPECT_EQ(out_.str(), "Done.\n");
  EXPECT_EQ(err_.str(), In("b.json") + ": converted to " + In("b.xml") + "\n" + In("sub/a.json") +
                            ": converted to " + In("sub/a.xml") + "\n" +
                            "korvalen-cli: 2 converted, 0 repaired, 0 failed, 0 refused\n");
  EXPECT_EQ(dir_.ReadFile("in/b.xml"), Xml({"\t<k>b</k>"}));
  EXPECT_EQ(dir_.ReadFile("in/sub/a.xml"), Xml({"\t<k>a</k>"}));
  EXPECT_FALSE(dir_.Exists("in/notes.xml"));
}

// --no-tabs drops the indentation, -r renames the root, and -a names each array element. The
// result goes only to out/.
TEST_F(CliConvertTest, OutputFolderAndTagOptionsShapeTheResult) {
  dir_.WriteFile("in/list.json", "{\"tags\":[\"x\",\"y\"]}");
  dir_.MakeFolder("out");
  EXPECT_EQ(RunCli({"-q", "--no-tabs", "-r", "Root", "-a", "item", "-o", dir_.Native("out"),
                    In("list.json")}),
            kExitOk);
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(dir_.ReadFile("out/list.xml"),
            "<?xml version=\"1.0\"?>\r\n<Root>\r\n<tags>\r\n"
            "<item>x</item>\r\n<item>y</item>\r\n</tags>\r\n"
            "</Root>\r\n");
  EXPECT_FALSE(dir_.Exists("in/list.xml"));
}

// An empty folder and a missing output folder both end with kExitStopped and a message on standard
// output, and no file is written.
TEST_F(CliConvertTest, NothingToDoEndsWithStatusTwo) {
  dir_.WriteFile("in/a.json", "{}");
  dir_.MakeFolder("empty");
  EXPECT_EQ(RunCli({dir_.Native("empty")}), kExitStopped);
  EXPECT_EQ(out_.str(), "No files added.\n");

  EXPECT_EQ(RunCli({"-q", "-o", dir_.Native("missing"), In("a.json")}), kExitStopped);
  EXPECT_EQ(out_.str(), "Folder does not exist. Please select another folder.\n");
  EXPECT_FALSE(dir_.Exists("in/a.xml"));
}

TEST_F(CliConvertTest, UnwritableOutputFolderGivesOneLinePerFileAndExitsOne) {
  dir_.WriteFile("in/a.json", "{\"k\":[1,2,3]}");
  dir_.WriteFile("in/b.json", "{}");
  const Text out_folder = dir_.MakeFolder("out");
  // Every create of an output under out/ now fails with the given error.
  fs_.FailUnder(FsOperation::kCreateOutput, out_folder,
                RuntimeError{kPermissionDenied, u"Permission denied"});
  const Args args = {"-o", dir_.Native("out"), In("a.json"), In("b.json")};
  EXPECT_EQ(RunCli(args), kExitFailures);
  EXPECT_EQ(out_.str(), "Done.\n");
  const std::string cannot_write = ": cannot write " + dir_.Native("out/");
  // Each file gets one line naming the input, the output path and the error. The counts line shows
  // both as failed, and nothing is left in out/.
  EXPECT_EQ(err_.str(), In("a.json") + cannot_write + "a.xml: Permission denied\n" + In("b.json") +
                            cannot_write + "b.xml: Permission denied\n" +
                            "korvalen-cli: 0 converted, 0 repaired, 2 failed, 0 refused\n");
  EXPECT_TRUE(dir_.Names("out").empty());

  // --verbose shows the window's report too: one per file, since a failed create stops it.
  Args verbose = args;
  verbose.insert(verbose.begin(), "--verbose");
  EXPECT_EQ(RunCli(verbose), kExitFailures);
  const std::string err = err_.str();
  // With --verbose, the first file's report opens standard error, and " at line " appears twice,
  // once per file. The second file's one-line failure is still present.
  const std::string first_report =
      "Permission denied\nin Tindrel2021/08/31.Form1.PushButton7_Click at line 132\n\n"
      "Please email screenshot of this message to support@korvalen.example\n";
  EXPECT_EQ(err.find(first_report), 0u);
  EXPECT_EQ(CountOf(err, " at line "), 2u);
  EXPECT_NE(err.find(In("b.json") + cannot_write + "b.xml: Permission denied\n"),
            std::string::npos);
}

TEST_F(CliConvertTest, MissingInputIsOneLineAndStillGivesItsOutput) {
  dir_.WriteFile("in/good.json", "{\"k\":1}");
  // -q drops the success line and the counts, never a failure.
  EXPECT_EQ(RunCli({"-q", In("gone.json"), In("good.json")}), kExitFailures);
  EXPECT_EQ(out_.str(), "");
  // The only line is the failure for gone.json, starting with its path.
  EXPECT_EQ(err_.str().rfind(In("gone.json") + ": ", 0), 0u);
  EXPECT_EQ(CountOf(err_.str(), "\n"), 1u);
  EXPECT_EQ(CountOf(err_.str(), "Please email"), 0u);
  EXPECT_EQ(RunCli({"-q", "-v", In("gone.json")}), kExitFailures);
  // With -v, the missing file alone gives four reports, where the run without -v gave none.
  EXPECT_EQ(CountOf(err_.str(), "Please email"), 4u);
  // The missing input still got an empty document from the runs above.
  EXPECT_EQ(dir_.ReadFile("in/gone.xml"), Xml({}));
  EXPECT_EQ(dir_.ReadFile("in/good.xml"), Xml({"\t<k>1</k>"}));
}

// Both inputs map to out/x.xml. The first result stays, and the second is refused, so the run
// exits 1.
TEST_F(CliConvertTest, SameNameTwiceKeepsTheFirstResultAndRefusesTheLater) {
  dir_.WriteFile("in/one/x.json", "{\"from\":1}");
  dir_.WriteFile("in/two/x.json", "{\"from\":2}");
  dir_.MakeFolder("out");
  EXPECT_EQ(RunCli({"-q", "-o", dir_.Native("out"), In("one/x.json"), In("two/x.json")}),
            kExitFailures);
  EXPECT_EQ(dir_.Names("out"), std::vector<std::string>{"x.xml"});
  EXPECT_EQ(dir_.ReadFile("out/x.xml"), Xml({"\t<from>1</from>"}));
}

// -n prints each file on standard output in argument order. A folder expands in name order that
// ignores case, so a.json comes before B.json, and a file reached twice is listed twice.
TEST_F(CliConvertTest, DryRunListsTheFilesInOrderAndWritesNothing) {
  dir_.WriteFile("in/B.json", "{}");
  dir_.WriteFile("in/a.json", "{}");
  dir_.WriteFile("in/sub/c.json", "{}");
  EXPECT_EQ(RunCli({"-n", In("sub/c.json"), dir_.Native("in")}), kExitOk);
  EXPECT_EQ(out_.str(), In("sub/c.json") + "\n" + In("a.json") + "\n" + In("B.json") + "\n" +
                            In("sub/c.json") + "\n");
  EXPECT_EQ(err_.str(), "");
  EXPECT_FALSE(dir_.Exists("in/a.xml"));
}

// A folder whose name holds "?" or a character outside Windows-1252 is skipped with one warning
// line on standard error. Files inside it are not listed, and the run still succeeds.
TEST_F(CliConvertTest, FoldersTheScanSkipsAreNamedOneLineEach) {
  dir_.WriteFile("in/a.json", "{}");
  dir_.WriteFile("in/\xce\xa9/lost.json", "{}");
  dir_.WriteFile("in/what?/lost.json", "{}");
  EXPECT_EQ(RunCli({"-n", dir_.Native("in")}), kExitOk);
  EXPECT_EQ(out_.str(), In("a.json") + "\n");
  const std::string why =
      ": the name holds a control character, \"?\" or a character outside Windows-1252, so it "
      "was not scanned\n";
  EXPECT_EQ(err_.str(), "korvalen-cli: warning: skipped folder " + In("what?") + why +
                            "korvalen-cli: warning: skipped folder " + In("\xce\xa9") + why);
}

// On a terminal, progress goes to standard error after "\r\x1b[K", which returns to the line start
// and erases the line. It shows the count done, a data rate and the time left.
TEST_F(CliConvertTest, TerminalProgressIsOneLineOfFilesRateAndTimeLeftUpdatedInPlace) {
  dir_.WriteFile("in/a.json", "{\"a\":\"" + std::string(2000, 'x') + "\"}");
  dir_.WriteFile("in/b.json", "{}");
  dir_.WriteFile("in/c.json", "[1,2,3]");
  terminal_ = true;
  EXPECT_EQ(RunCli({In("a.json"), In("b.json"), In("c.json")}), kExitOk);
  const std::string err = err_.str();
  EXPECT_NE(err.find("\r\x1b[K0 of 3 files"), std::string::npos);
  EXPECT_TRUE(std::regex_search(
      err, std::regex("\r\x1b\\[K1 of 3 files, [0-9.]+ (B|KB|MB)/s, [0-9]+:[0-5][0-9] left")))
      << err;
  EXPECT_NE(err.find("\r\x1b[K3 of 3 files"), std::string::npos);
  // The line is wiped before each file's line, so lines never run into it.
  EXPECT_NE(err.find("\r\x1b[K" + In("b.json") + ": converted to " + In("b.xml") + "\n"),
            std::string::npos);
  // It is gone before the closing line, which ends the output.
  const std::string summary =
      "\r\x1b[Kkorvalen-cli: 3 converted, 0 repaired, 0 failed, 0 refused\n";
  // The summary, preceded by the erase sequence, must be the last thing on standard error.
  ASSERT_GE(err.size(), summary.size());
  EXPECT_EQ(err.substr(err.size() - summary.size()), summary);
  EXPECT_EQ(out_.str(), "Done.\n");
}

// Redrawing depends on the clock moving more than a tenth of a second between readings.
TEST_F(CliConvertTest, TerminalProgressChangesAtMostTenTimesASecond) {
  for (int i = 0; i < 5; ++i) dir_.WriteFile("in/" + std::to_string(i) + ".json", "{}");
  terminal_ = true;
  // A clock that never moves: the line first drawn is the only one computed.
  clock_.SetStep(0);
  EXPECT_EQ(RunCli({dir_.Native("in")}), kExitOk);
  EXPECT_NE(err_.str().find("0 of 5 files"), std::string::npos);
  EXPECT_EQ(err_.str().find("1 of 5 files"), std::string::npos);
  // Just past a tenth of a second per reading, every change shows.
  clock_.SetStep(0.11);
  EXPECT_EQ(RunCli({dir_.Native("in")}), kExitOk);
  EXPECT_NE(err_.str().find("5 of 5 files"), std::string::npos);
}

TEST_F(CliConvertTest, NoProgressLineIntoAFileOrPipeOrWhenQuiet) {
  dir_.WriteFile("in/a.json", "{}");
  // The first run is neither on a terminal nor quiet, the second is both. Neither may show an
  // escape sequence or a progress line.
  for (const bool quiet : {false, true}) {
    terminal_ = quiet;
    EXPECT_EQ(RunCli(quiet ? Args{"-q", In("a.json")} : Args{In("a.json")}), kExitOk);
    EXPECT_EQ(err_.str().find('\x1b'), std::string::npos) << err_.str();
    EXPECT_EQ(err_.str().find(" files"), std::string::npos);
  }
}

TEST_F(CliConvertTest, RepairedJsonConvertsAsBeforeWithOneWarningEvenWhenQuiet) {
  dir_.WriteFile("in/open.json", "{\"a\":");
  dir_.WriteFile("in/lines.json", "{\n\"a\": [1,\n2");
  dir_.WriteFile("in/fine.json", "{\"a\":1}");
  EXPECT_EQ(RunCli({In("open.json"), In("lines.json"), In("fine.json")}), kExitOk);
  EXPECT_EQ(err_.str(), In("open.json") +
                            ": warning: the JSON was repaired: Missing '}' at line 1, column 6; "
                            "converted to " +
                            In("open.xml") + "\n" + In("lines.json") +
                            ": warning: the JSON was repaired: Missing ']' at line 3, column 2; "
                            "converted to " +
                            In("lines.xml") + "\n" + In("fine.json") + ": converted to " +
                            In("fine.xml") + "\n" +
                            "korvalen-cli: 1 converted, 2 repaired, 0 failed, 0 refused\n");
  EXPECT_EQ(dir_.ReadFile("in/open.xml"), Xml({"\t<a></a>"}));
  EXPECT_EQ(dir_.ReadFile("in/lines.xml"),
            Xml({"\t<a>", "\t\t<row>1</row>", "\t\t<row></row>", "\t</a>"}));

  // -q keeps the repair warning but drops the clean file's line and the counts.
  EXPECT_EQ(RunCli({"-q", In("open.json"), In("fine.json")}), kExitOk);
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(err_.str(), In("open.json") +
                            ": warning: the JSON was repaired: Missing '}' at line 1, column 6; "
                            "converted to " +
                            In("open.xml") + "\n");
}

TEST_F(CliConvertTest, ReplacedCharactersAreAWarningThatQuietKeeps) {
  dir_.WriteFile("in/c.json", "[\"a\\u0001b\\ud800\"]");
  dir_.WriteFile("in/one.json", "[\"\\u0002\"]");
  EXPECT_EQ(RunCli({"-q", "-f", "elements", In("c.json"), In("one.json")}), kExitOk);
  EXPECT_EQ(err_.str(), In("c.json") +
                            ": warning: 2 characters that XML does not allow written as U+FFFD\n" +
                            In("one.json") +
                            ": warning: 1 character that XML does not allow written as U+FFFD\n");
}

TEST_F(CliConvertTest, ReportsOfTheConversionItselfKeepTheOutputAndExitOne) {
  // A comma in a key reads a tag-stack entry that does not exist: two reports, one line.
  dir_.WriteFile("in/comma.json", "{\"x\":{\"a,b\":1}}");
  EXPECT_EQ(RunCli({"-q", "--no-tabs", In("comma.json")}), kExitFailures);
  // The status is 1, yet the document the conversion produced is still written.
  EXPECT_EQ(err_.str(), In("comma.json") + ": Subscript out of range\n");
  EXPECT_EQ(dir_.ReadFile("in/comma.xml"),
            Xml({"<x><row>a</row>", "<row>b</row>", "1</x>", "</x>"}));
}

// Standard output on a full disk: text is buffered, and handing it on fails as write(2) does.
class FullDiskBuffer : public std::streambuf {
 public:
  // The 4096-byte put area fills without error. overflow and sync set ENOSPC and fail, so the
  // error shows only when buffered text is handed on, as a flush would.
  FullDiskBuffer() { setp(buffer_, buffer_ + sizeof buffer_); }

 protected:
  int overflow(int) override { return Fail(); }
  int sync() override { return Fail(); }

 private:
  int Fail() {
    errno = ENOSPC;
    return -1;
  }
  char buffer_[4096];
};

TEST_F(CliConvertTest, StandardOutputThatCannotBeWrittenIsAFailure) {
  dir_.WriteFile("in/a.json", "{}");
  FullDiskBuffer full;
  std::ostream out(&full);
  std::ostringstream err;
  // Run must notice the failed flush, report strerror(ENOSPC) and exit 1.
  EXPECT_EQ(cli::Run(Args{"-n", In("a.json")}, out, err, Environment{fs_, clock_, false}),
            kExitFailures);
  EXPECT_EQ(err.str(), "korvalen-cli: cannot write to standard output: " +
                           std::string(std::strerror(ENOSPC)) + "\n");
}

// "-": the XML reaches standard output only for a valid input; messages go to standard error.
TEST_F(CliConvertTest, DashConvertsStandardInputToStandardOutput) {
  // In elements format, the key "a b" becomes a_x0020_b and "&" is escaped. The declaration names
  // UTF-8 and lines end in LF, unlike classic output.
  std::istringstream good("{\"a b\":[1,\"x&y\"]}");
  out_.str("");
  err_.str("");
  Environment environment{fs_, clock_, terminal_, &good};
  EXPECT_EQ(cli::Run(Args{"-f", "elements", "--no-tabs", "-"}, out_, err_, environment), kExitOk);
  EXPECT_EQ(out_.str(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<XML><a_x0020_b><row>1</row><row>x&amp;y</row></a_x0020_b></XML>\n");
  EXPECT_NE(err_.str().find("Done."), std::string::npos);
  // The spooled files are named as what they stand for, not as temporary files.
  EXPECT_NE(err_.str().find("-: converted to standard output\n"), std::string::npos) << err_.str();
  EXPECT_EQ(err_.str().find("stdin.xml"), std::string::npos) << err_.str();

  std::istringstream classic("{\"k\":1}");
  out_.str("");
  environment.in = &classic;
  EXPECT_EQ(cli::Run(Args{"-"}, out_, err_, environment), kExitOk);
  // Classic format on standard output gives the same text as a classic file.
  EXPECT_EQ(out_.str(), Xml({"\t<k>1</k>"}));

  // The trailing comma is reported at column 8, where "}" stands instead of a key's opening quote.
  // Nothing reaches standard output.
  std::istringstream bad("{\"a\":1,}");
  out_.str("");
  err_.str("");
  environment.in = &bad;
  EXPECT_EQ(cli::Run(Args{"-f", "xpath", "-"}, out_, err_, environment), kExitFailures);
  EXPECT_EQ(out_.str(), "");
  EXPECT_NE(err_.str().find("-: stdin.json: line 1, column 8: expected '\"'"), std::string::npos)
      << err_.str();
}

}  // namespace
}  // namespace korvalen::cli
