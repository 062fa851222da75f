// A conversion run over a recording window, a file system that fails on request and a fresh
// temp folder: inputs go under "in/", results into the output folder "out/".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "convert/conversion_run.h"
#include "support/fake_clock.h"
#include "support/fake_conversion_view.h"
#include "support/fault_file_system.h"
#include "support/temp_dir.h"

namespace korvalen {

class ConversionRunFixture : public ::testing::Test {
 protected:
  ConversionRunFixture() {
    view_.text1 = dir_.MakeFolder("out");
    view_.option1 = true;
  }

  // Writes an input file and adds it to the list.
  Text Input(const std::string& relative, const std::string& bytes) {
    const Text path = dir_.WriteFile("in/" + relative, bytes);
    view_.entries.push_back(path);
    return path;
  }

  // A result's path in the output folder, spelled as the run spells it.
  Text Output(std::string_view name) const { return dir_.Path("out/" + std::string(name)); }

  TempDir dir_;
  FakeConversionView view_;
  FakeClock clock_{1000.0, 0.25};
  FaultFileSystem fs_;
  Converter converter_{view_, fs_, clock_, 0.0};
};

}  // namespace korvalen
