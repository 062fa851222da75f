// Failures of the machine in the middle of a batch: each gives its reports, the run goes on to
// the next file and ends with "Done.", no temporary file is left, and a result that could not
// be written completely leaves the previous one in place. FaultFileSystem stands in where root
// or a healthy disk cannot produce the failure; everything else is real.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "convert/conversion_run.h"
#include "convert/standard_xml.h"
#include "platform/file_system.h"
#include "platform/runtime_error.h"
#include "support/fake_clock.h"
#include "support/fake_conversion_view.h"
#include "support/fault_file_system.h"
#include "support/temp_dir.h"

namespace korvalen {
namespace {

using Names = std::vector<std::string>;

std::string Xml(const std::string& body) {
  return "<?xml version=\"1.0\"?>\r\n<XML>\r\n" + body + "</XML>\r\n";
}

// "Procedure label" of a report, e.g. "PushButton7_Click 132": which statement failed.
std::string Where(const Text& report) {
  const std::string text = Utf8FromText(report);
  const auto module_end = text.find('.', text.find("in Tindrel2021/08/31.") + 21);
  const auto at = text.find(" at line ");
  if (module_end == std::string::npos || at == std::string::npos) return "unparsed: " + text;
  const auto label_end = text.find('\r', at);
  return text.substr(module_end + 1, at - module_end - 1) + " " +
         text.substr(at + 9, label_end - at - 9);
}

// The four failures of reading a file that cannot be opened.
const Names kUnreadable = {"ReadFileToStringFSO 102", "ReadFileToStringFSO 104",
                           "ReadFileToStringFSO 106", "ReadFileToStringFSO 114"};
// An output that could not be created stops its file: one report, no write is tried.
const Names kNotCreated = {"PushButton7_Click 132"};

Names Concat(Names a, const Names& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class FaultTest : public ::testing::Test {
 protected:
  FaultTest() {
    view_.text1 = dir_.MakeFolder("out");
    for (const char* name : {"first", "mid", "last"}) {
      dir_.WriteFile(std::string("out/") + name + ".xml", std::string("previous ") + name);
    }
  }

  // first.json and last.json convert normally around the entry under test.
  void RunBatch(const Text& middle) {
    view_.entries = {dir_.WriteFile("in/first.json", "{\"k\":1}"), middle,
                     dir_.WriteFile("in/last.json", "{\"k\":3}")};
    converter_.StartConverting();
  }

  Names Reports() const {
    Names where;
    for (const Text& report : view_.reports) where.push_back(Where(report));
    return where;
  }

  TempDir dir_;
  FakeConversionView view_;
  FakeClock clock_{0.0, 0.25};
  FaultFileSystem fs_;
  Converter converter_{view_, fs_, clock_, 0.0};
};

TEST_F(FaultTest, OutputFolderNotWritableKeepsEveryPreviousResult) {
  const RuntimeError denied{kPermissionDenied, u"Permission denied: " + view_.text1};
  fs_.FailUnder(FsOperation::kCreateOutput, view_.text1 + u"/", denied);
  view_.entries = {dir_.WriteFile("in/first.json", "{\"k\":2}"),
                   dir_.WriteFile("in/last.json", "{\"k\":2}")};
  converter_.StartConverting();
  EXPECT_EQ(Reports(), Concat(kNotCreated, kNotCreated));
  ASSERT_EQ(view_.outcomes.size(), 2u);
  EXPECT_EQ(view_.outcomes[0].result, FileResult::kFailed);
  EXPECT_EQ(view_.outcomes[0].reason,
            u"cannot write " + view_.text1 + u"/first.xml: Permission denied");
  EXPECT_EQ(view_.messages, std::vector<Text>{u"Done."});
  EXPECT_EQ(dir_.ReadFile("out/first.xml"), "previous first");
  EXPECT_EQ(dir_.ReadFile("out/last.xml"), "previous last");
  EXPECT_EQ(dir_.Names("out"), (Names{"first.xml", "last.xml", "mid.xml"}));
}

struct MiddleFault {
  const char* name;
  // Prepares the failure and returns the list entry that meets it.
  std::function<Text(FaultTest&, TempDir&, FaultFileSystem&, FakeConversionView&)> arrange;
  Names reports;  // "*" matches any one report
  std::string output;
  std::optional<std::string> content;  // nullopt: the output name holds no new file
  Names names;                         // the output folder afterwards
};

std::string LongName(std::size_t length) { return std::string(length, 'n'); }

std::string BigJson() {
  // Over a megabyte of XML, so a block is written while the file is still being converted.
  const std::string value(1000, 'v');
  std::string json = "{";
  for (int i = 0; i < 1100; ++i)
    json += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":\"" + value + "\"";
  return json + "}";
}

const MiddleFault kMiddleFaults[] = {
    {"DiskFullInTheMiddleOfAFile",
     [](FaultTest&, TempDir& dir, FaultFileSystem& fs, FakeConversionView&) {
       // first.xml is written in one piece when it is closed; the big file's first block is
       // the second write.
       fs.FailNthWrite(2, RuntimeError{kDiskFull, u"Disk full"});
       return dir.WriteFile("in/mid.json", BigJson());
     },
     {"*"},
     "mid.xml",
     "previous mid",
     {"first.xml", "last.xml", "mid.xml"}},
    {"OutputPathIsAFolder",
     [](FaultTest&, TempDir& dir, FaultFileSystem&, FakeConversionView&) {
       std::remove(dir.Native("out/mid.xml").c_str());
       dir.WriteFile("out/mid.xml/kept.txt", "kept");
       return dir.WriteFile("in/mid.json", "{\"k\":2}");
     },
     kNotCreated,
     "mid.xml/kept.txt",
     "kept",
     {"first.xml", "last.xml", "mid.xml"}},
    {"InputDeletedBetweenListingAndReading",
     [](FaultTest&, TempDir& dir, FaultFileSystem&, FakeConversionView& view) {
       const Text path = dir.WriteFile("in/mid.json", "{\"k\":2}");
       const std::string native = dir.Native("in/mid.json");
       view.on_events = [&view, native] {
         if (view.progress_caption == u"Processing: mid.json") std::remove(native.c_str());
       };
       return path;
     },
     kUnreadable,
     "mid.xml",
     "previous mid",
     {"first.xml", "last.xml", "mid.xml"}},
    {"InputIsAFifo",
     [](FaultTest&, TempDir& dir, FaultFileSystem&, FakeConversionView&) {
       dir.MakeFolder("in");
       EXPECT_EQ(mkfifo(dir.Native("in/mid.json").c_str(), 0644), 0);
       return dir.Path("in/mid.json");
     },
     kUnreadable,
     "mid.xml",
     "previous mid",
     {"first.xml", "last.xml", "mid.xml"}},
    {"InputIsADeviceThatNeverEnds",
     [](FaultTest&, TempDir&, FaultFileSystem&, FakeConversionView&) { return Text(u"/dev/zero"); },
     kUnreadable,
     "zero.xml",
     Xml(""),
     {"first.xml", "last.xml", "mid.xml", "zero.xml"}},
    {"OutputNameOf300Characters",
     [](FaultTest&, TempDir& dir, FaultFileSystem&, FakeConversionView&) {
       // No input can have such a name either, so it is missing as well.
       return dir.Path("in/" + LongName(296) + ".json");
     },
     Concat(kUnreadable, kNotCreated),
     LongName(296) + ".xml",
     std::nullopt,
     {"first.xml", "last.xml", "mid.xml"}},
    {"OutputNameLongerThanItsExistingInput",
     [](FaultTest&, TempDir& dir, FaultFileSystem&, FakeConversionView&) {
       // The longest name a file can have, without an extension: ".xml" makes it too long.
       return dir.WriteFile("in/" + LongName(255), "{\"k\":2}");
     },
     kNotCreated,
     LongName(255) + ".xml",
     std::nullopt,
     {"first.xml", "last.xml", "mid.xml"}},
    {"InputWithoutEarlierOutputGivesTheEmptyDocument",
     [](FaultTest&, TempDir& dir, FaultFileSystem&, FakeConversionView&) {
       std::remove(dir.Native("out/mid.xml").c_str());
       return dir.Path("in/mid.json");
     },
     kUnreadable,
     "mid.xml",
     Xml(""),
     {"first.xml", "last.xml", "mid.xml"}},
    {"ReadOnlyOutputIsNotReplaced",
     [](FaultTest&, TempDir& dir, FaultFileSystem&, FakeConversionView&) {
       // The owner's write bit decides, also for root, whom access() would let write.
       EXPECT_EQ(chmod(dir.Native("out/mid.xml").c_str(), 0444), 0);
       return dir.WriteFile("in/mid.json", "{\"k\":2}");
     },
     kNotCreated,
     "mid.xml",
     "previous mid",
     {"first.xml", "last.xml", "mid.xml"}},
    {"ReadErrorAfterTheFirstBytes",
     [](FaultTest&, TempDir& dir, FaultFileSystem& fs, FakeConversionView&) {
       const Text path = dir.WriteFile("in/mid.json", BigJson());
       fs.FailReadAfter(path, 4096, RuntimeError{kDeviceIoError, u"Input/output error"});
       return path;
     },
     {"*"},
     "mid.xml",
     "previous mid",
     {"first.xml", "last.xml", "mid.xml"}},
    {"ReadErrorAtTheFirstReadIsAnUnreadableInput",
     [](FaultTest&, TempDir& dir, FaultFileSystem& fs, FakeConversionView&) {
       const Text path = dir.WriteFile("in/mid.json", "{\"k\":2}");
       fs.FailReadAfter(path, 0, RuntimeError{kDeviceIoError, u"Input/output error"});
       return path;
     },
     {"ReadFileToStringFSO 106"},
     "mid.xml",
     "previous mid",
     {"first.xml", "last.xml", "mid.xml"}},
    {"InputChangedWhileItWasRead",
     [](FaultTest&, TempDir& dir, FaultFileSystem& fs, FakeConversionView&) {
       const Text path = dir.WriteFile("in/mid.json", "{\"k\":2}");
       fs.ChangeWhileRead(path);
       return path;
     },
     {"PushButton7_Click 130"},
     "mid.xml",
     "previous mid",
     {"first.xml", "last.xml", "mid.xml"}},
};

class MiddleFaultTest : public FaultTest, public ::testing::WithParamInterface<MiddleFault> {};

TEST_P(MiddleFaultTest, ReportsAndGoesOnWithTheNextFile) {
  const MiddleFault& fault = GetParam();
  RunBatch(fault.arrange(*this, dir_, fs_, view_));

  const Names reports = Reports();
  ASSERT_EQ(reports.size(), fault.reports.size()) << ::testing::PrintToString(reports);
  for (std::size_t i = 0; i < reports.size(); ++i) {
    if (fault.reports[i] != "*") {
      EXPECT_EQ(reports[i], fault.reports[i]) << "report " << i;
    }
  }
  EXPECT_EQ(view_.messages, std::vector<Text>{u"Done."});
  ASSERT_EQ(view_.outcomes.size(), 3u);
  EXPECT_EQ(view_.outcomes[1].result, FileResult::kFailed);
  EXPECT_FALSE(view_.outcomes[1].reason.empty());
  EXPECT_EQ(view_.outcomes[2].result, FileResult::kConverted);
  EXPECT_EQ(dir_.ReadFile("out/first.xml"), Xml("<k>1</k>\r\n"));
  EXPECT_EQ(dir_.ReadFile("out/last.xml"), Xml("<k>3</k>\r\n"));
  if (fault.content) {
    EXPECT_EQ(dir_.ReadFile("out/" + fault.output), *fault.content);
  } else {
    EXPECT_FALSE(dir_.Exists("out/" + fault.output));
  }
  // Nothing else: no temporary file, hidden or not.
  EXPECT_EQ(dir_.Names("out"), fault.names);
}

INSTANTIATE_TEST_SUITE_P(Faults, MiddleFaultTest, ::testing::ValuesIn(kMiddleFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// Every format writes a large file in blocks: a failed first block, last full block or closing
// rest leaves the previous result in place.
struct BlockFault {
  XmlFormat format;
  int failing_write;  // 1 is first.xml; mid.xml's blocks follow
};

class BlockFaultTest : public FaultTest, public ::testing::WithParamInterface<BlockFault> {};

TEST_P(BlockFaultTest, AFailedBlockKeepsThePreviousResult) {
  view_.format = GetParam().format;
  std::string json = "[";
  for (int i = 0; i < 3300; ++i) json += (i ? ",\"" : "\"") + std::string(1000, 'v') + "\"";
  json += "]";
  fs_.FailNthWrite(GetParam().failing_write, RuntimeError{kDiskFull, u"Disk full"});
  RunBatch(dir_.WriteFile("in/mid.json", json));

  ASSERT_EQ(view_.outcomes.size(), 3u);
  EXPECT_EQ(view_.outcomes[0].result, FileResult::kConverted);
  EXPECT_EQ(view_.outcomes[1].result, FileResult::kFailed);
  EXPECT_NE(Utf8FromText(view_.outcomes[1].reason).find("Disk full"), std::string::npos)
      << Utf8FromText(view_.outcomes[1].reason);
  EXPECT_EQ(view_.outcomes[2].result, FileResult::kConverted);
  EXPECT_EQ(view_.messages, std::vector<Text>{u"Done."});
  EXPECT_EQ(dir_.ReadFile("out/mid.xml"), "previous mid");
  EXPECT_EQ(dir_.Names("out"), (Names{"first.xml", "last.xml", "mid.xml"}));
}

// mid.xml is over 3 MB: three full blocks (writes 2 to 4) and the rest (write 5).
INSTANTIATE_TEST_SUITE_P(
    Faults, BlockFaultTest,
    ::testing::Values(BlockFault{XmlFormat::kClassic, 2}, BlockFault{XmlFormat::kClassic, 4},
                      BlockFault{XmlFormat::kClassic, 5}, BlockFault{XmlFormat::kElements, 2},
                      BlockFault{XmlFormat::kElements, 4}, BlockFault{XmlFormat::kElements, 5},
                      BlockFault{XmlFormat::kXpath, 2}, BlockFault{XmlFormat::kXpath, 4},
                      BlockFault{XmlFormat::kXpath, 5}),
    [](const auto& info) {
      return Utf8FromText(XmlFormatName(info.param.format)) + "Write" +
             std::to_string(info.param.failing_write);
    });

}  // namespace
}  // namespace korvalen
