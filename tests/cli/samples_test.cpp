// Each sample file beside the program converts to the XML kept with the tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "support/temp_dir.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;

// Every .json file in the samples folder is collected by its stem, the whole folder is converted
// in one quiet run, and each output is compared byte for byte with the expected file of the same
// stem.
TEST(SamplesTest, EverySampleConvertsToItsExpectedXml) {
  std::vector<std::string> samples;
  for (const auto& entry : fs::directory_iterator(KORVALEN_SAMPLES_DIR)) {
    if (entry.path().extension() == ".json") samples.push_back(entry.path().stem().string());
  }
  // A fixed count catches samples that were lost or added without an expected result.
  ASSERT_EQ(samples.size(), 5u);

  TempDir out;
  std::ostringstream console_out, console_err;
  const std::vector<std::string> args = {"-q", "-o", out.native(), KORVALEN_SAMPLES_DIR};
  ASSERT_EQ(cli::Run(args, console_out, console_err), cli::kExitOk) << console_err.str();
  for (const std::string& name : samples) {
    SCOPED_TRACE(name);
    const std::string expected_path = KORVALEN_EXPECTED_SAMPLES_DIR "/" + name + ".xml";
    // A missing expected file fails here, before it could be compared as empty.
    ASSERT_TRUE(fs::exists(expected_path));
    EXPECT_EQ(out.ReadFile(name + ".xml"), ReadBytes(expected_path));
  }
}

}  // namespace
}  // namespace korvalen
