// A run never destroys what the user did not ask to replace: no output over an input of the
// run (through any link), no result of one input over another's, no runaway output, and a
// replaced result keeps the protection its owner gave it. Real files throughout.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "convert/conversion_run.h"
#include "platform/file_system.h"
#include "support/fake_clock.h"
#include "support/fake_conversion_view.h"
#include "support/temp_dir.h"

namespace korvalen {
namespace {

std::string Xml(const std::string& body) {
  return "<?xml version=\"1.0\"?>\r\n<XML>\r\n" + body + "</XML>\r\n";
}

class OutputSafetyTest : public ::testing::Test {
 protected:
  OutputSafetyTest() { view_.text1 = dir_.MakeFolder("out"); }

  std::vector<FileResult> Results() const {
    std::vector<FileResult> results;
    for (const FileOutcome& outcome : view_.outcomes) results.push_back(outcome.result);
    return results;
  }

  TempDir dir_;
  FakeConversionView view_;
  FakeClock clock_{0.0, 0.25};
  Converter converter_{view_, NativeFileSystem(), clock_, 0.0};
};

TEST_F(OutputSafetyTest, AnOutputOverAnyListedInputIsRefused) {
  // a.json's result would be in/a.xml, which is the second input (a JSON text named .xml);
  // that one's result is itself.
  view_.text1 = dir_.MakeFolder("in");
  view_.entries = {dir_.WriteFile("in/a.json", "{\"k\":1}"),
                   dir_.WriteFile("in/a.xml", "{\"k\":2}")};
  converter_.StartConverting();
  EXPECT_EQ(Results(), (std::vector<FileResult>{FileResult::kRefused, FileResult::kRefused}));
  ASSERT_EQ(view_.reports.size(), 2u);
  EXPECT_NE(view_.reports[0].find(u"would overwrite another input of this run"), Text::npos);
  EXPECT_NE(view_.reports[1].find(u"would overwrite its own input"), Text::npos);
  EXPECT_EQ(dir_.ReadFile("in/a.xml"), "{\"k\":2}");
  EXPECT_EQ(view_.messages, std::vector<Text>{u"Done."});
}

TEST_F(OutputSafetyTest, LinksLeadToTheInputTheyNameAndAreRefusedAlike) {
  const Text kept = dir_.WriteFile("in/kept.json", "{\"k\":1}");
  ASSERT_EQ(symlink(dir_.Native("in/kept.json").c_str(), dir_.Native("out/sym.xml").c_str()), 0);
  ASSERT_EQ(link(dir_.Native("in/kept.json").c_str(), dir_.Native("out/hard.xml").c_str()), 0);
  view_.entries = {kept, dir_.WriteFile("in/sym.json", "{\"s\":1}"),
                   dir_.WriteFile("in/hard.json", "{\"h\":1}")};
  converter_.StartConverting();
  EXPECT_EQ(Results(), (std::vector<FileResult>{FileResult::kConverted, FileResult::kRefused,
                                                FileResult::kRefused}));
  EXPECT_EQ(dir_.ReadFile("in/kept.json"), "{\"k\":1}");
  EXPECT_EQ(dir_.ReadFile("out/hard.xml"), "{\"k\":1}");
}

TEST_F(OutputSafetyTest, OutputsThroughLinksToOtherFilesReplaceTheLinkNotItsTarget) {
  dir_.WriteFile("elsewhere/target.xml", "kept");
  ASSERT_EQ(symlink(dir_.Native("elsewhere/target.xml").c_str(), dir_.Native("out/a.xml").c_str()),
            0);
  view_.entries = {dir_.WriteFile("in/a.json", "{\"k\":1}")};
  converter_.StartConverting();
  struct stat info;
  ASSERT_EQ(lstat(dir_.Native("out/a.xml").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(dir_.ReadFile("out/a.xml"), Xml("<k>1</k>\r\n"));
  EXPECT_EQ(dir_.ReadFile("elsewhere/target.xml"), "kept");
}

TEST_F(OutputSafetyTest, TwoInputsForOneOutputTheFirstWinsTheLaterAreRefused) {
  const Text first = dir_.WriteFile("one/a.json", "{\"k\":1}");
  const Text second = dir_.WriteFile("two/a.json", "{\"k\":2}");
  const Text third = dir_.WriteFile("three/a.txt", "{\"k\":3}");
  view_.entries = {first, second, third};
  converter_.StartConverting();
  EXPECT_EQ(Results(), (std::vector<FileResult>{FileResult::kConverted, FileResult::kRefused,
                                                FileResult::kRefused}));
  EXPECT_EQ(dir_.ReadFile("out/a.xml"), Xml("<k>1</k>\r\n"));
  ASSERT_EQ(view_.reports.size(), 2u);
  for (const Text& later : {second, third}) {
    const Text& reason = view_.outcomes[later == second ? 1 : 2].reason;
    EXPECT_NE(reason.find(first), Text::npos) << Utf8FromText(reason);
    EXPECT_NE(reason.find(later), Text::npos) << Utf8FromText(reason);
  }
  EXPECT_EQ(view_.messages, std::vector<Text>{u"Done."});
}

TEST_F(OutputSafetyTest, TheSameFileListedTwiceConvertsTwice) {
  const Text path = dir_.WriteFile("in/a.json", "{\"k\":1}");
  // A hard link is the same file under another name.
  ASSERT_EQ(link(dir_.Native("in/a.json").c_str(), dir_.Native("in/b.json").c_str()), 0);
  dir_.MakeFolder("other");
  ASSERT_EQ(link(dir_.Native("in/a.json").c_str(), dir_.Native("other/a.json").c_str()), 0);
  view_.entries = {path, path, dir_.Path("other/a.json")};
  converter_.StartConverting();
  EXPECT_EQ(Results(), std::vector<FileResult>(3, FileResult::kConverted));
  EXPECT_TRUE(view_.reports.empty());
  EXPECT_EQ(dir_.ReadFile("out/a.xml"), Xml("<k>1</k>\r\n"));
}

TEST_F(OutputSafetyTest, WhatChangedSinceTheRunBeganIsSeenWhenTheFileIsConverted) {
  // The run looks at every input and output folder once at its start; each file is converted
  // as it is at its turn, and an output made since then is still kept from being destroyed.
  view_.entries = {dir_.WriteFile("in/a.json", "{\"a\":1}"),
                   dir_.WriteFile("in/b.json", "{\"b\":1}"),
                   dir_.WriteFile("in/c.json", "{\"c\":1}")};
  int calls = 0;
  view_.on_events = [&] {
    if (++calls != 1) return;  // before the first file, after the run's lookups
    dir_.WriteFile("in/b.json", "{\"b\":\"edited, and longer\"}");
    ASSERT_EQ(unlink(dir_.Native("in/c.json").c_str()), 0);
    ASSERT_EQ(mkdir(dir_.Native("in/c.json").c_str(), 0755), 0);
    dir_.WriteFile("out/a.xml", "made meanwhile");
    ASSERT_EQ(chmod(dir_.Native("out/a.xml").c_str(), 0444), 0);
  };
  converter_.StartConverting();
  ASSERT_EQ(view_.outcomes.size(), 3u);
  EXPECT_EQ(Results(), (std::vector<FileResult>{FileResult::kFailed, FileResult::kConverted,
                                                FileResult::kFailed}));
  EXPECT_EQ(dir_.ReadFile("out/a.xml"), "made meanwhile");
  EXPECT_EQ(dir_.ReadFile("out/b.xml"), Xml("<b>edited, and longer</b>\r\n"));
  EXPECT_EQ(dir_.ReadFile("out/c.xml"), Xml(""));  // what an input that cannot be read gives
}

// What a folder scan's listing told of `name` in `folder`, as the list carries it to the run.
std::optional<FileIdentity> ListedIdentity(const Text& folder, const Text& name) {
  for (const ListedEntry& entry : NativeFileSystem().ListEntries(folder)) {
    if (entry.name == name) return entry.identity;
  }
  return std::nullopt;
}

TEST_F(OutputSafetyTest, InputsKnownFromAListingAreLookedUpOnlyWhenOpenedAndStillGuarded) {
  const Text kept = dir_.WriteFile("in/kept.json", "{\"k\":1}");
  const Text edited = dir_.WriteFile("in/edited.json", "{\"e\":1}");
  ASSERT_EQ(link(dir_.Native("in/kept.json").c_str(), dir_.Native("out/hard.xml").c_str()), 0);
  const Text hard = dir_.WriteFile("in/hard.json", "{\"h\":1}");
  view_.entries = {kept, edited, hard};
  for (const char16_t* name : {u"kept.json", u"edited.json", u"hard.json"}) {
    view_.identities.push_back(ListedIdentity(dir_.Path("in"), name));
    ASSERT_TRUE(view_.identities.back());
  }
  // Replaced by another file after the listing, as an editor saves: converted as it is now.
  dir_.WriteFile("in/new.json", "{\"e\":\"saved since\"}");
  ASSERT_EQ(rename(dir_.Native("in/new.json").c_str(), dir_.Native("in/edited.json").c_str()), 0);
  converter_.StartConverting();
  EXPECT_EQ(Results(), (std::vector<FileResult>{FileResult::kConverted, FileResult::kConverted,
                                                FileResult::kRefused}));
  EXPECT_EQ(dir_.ReadFile("out/kept.xml"), Xml("<k>1</k>\r\n"));
  EXPECT_EQ(dir_.ReadFile("out/edited.xml"), Xml("<e>saved since</e>\r\n"));
  // The listed identity still tells that out/hard.xml is the first input under another name.
  EXPECT_EQ(dir_.ReadFile("in/kept.json"), "{\"k\":1}");
}

TEST_F(OutputSafetyTest, AReplacedOutputKeepsItsPermissionBits) {
  for (const mode_t mode : {0600, 0640, 0604}) {
    dir_.WriteFile("out/a.xml", "previous");
    ASSERT_EQ(chmod(dir_.Native("out/a.xml").c_str(), mode), 0);
    view_.entries = {dir_.WriteFile("in/a.json", "{\"k\":1}")};
    converter_.StartConverting();
    struct stat info;
    ASSERT_EQ(stat(dir_.Native("out/a.xml").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode);
    EXPECT_EQ(dir_.ReadFile("out/a.xml"), Xml("<k>1</k>\r\n"));
  }
}

TEST_F(OutputSafetyTest, AnOutputPastItsLimitIsStoppedAndNothingIsPublished) {
  // Deep nesting with TABs grows with the square of the depth: 30 KB in, 12 MB out.
  const int depth = 5000;
  std::string deep;
  for (int i = 0; i < depth; ++i) deep += "{\"a\":";
  deep += "1" + std::string(depth, '}');
  view_.check1 = true;
  dir_.WriteFile("out/deep.xml", "previous");
  view_.entries = {dir_.WriteFile("in/deep.json", deep), dir_.WriteFile("in/b.json", "{}")};
  converter_.SetMaxOutputSize(std::uint64_t{2} << 20);
  converter_.StartConverting();
  EXPECT_EQ(Results(), (std::vector<FileResult>{FileResult::kFailed, FileResult::kConverted}));
  EXPECT_EQ(view_.outcomes[0].reason, u"output passed the limit of 2,097,152 bytes");
  ASSERT_EQ(view_.reports.size(), 1u);
  EXPECT_NE(view_.reports[0].find(u"The output was stopped and not saved"), Text::npos);
  EXPECT_EQ(dir_.ReadFile("out/deep.xml"), "previous");
  EXPECT_EQ(dir_.Names("out"), (std::vector<std::string>{"b.xml", "deep.xml"}));

  // Within the limit the same input converts as it always did.
  converter_.SetMaxOutputSize(std::uint64_t{64} << 20);
  view_.outcomes.clear();
  converter_.StartConverting();
  EXPECT_EQ(Results(), (std::vector<FileResult>{FileResult::kConverted, FileResult::kConverted}));
  EXPECT_GT(dir_.ReadFile("out/deep.xml").size(), std::size_t{2} << 20);
}

}  // namespace
}  // namespace korvalen
