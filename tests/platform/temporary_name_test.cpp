// Which leftover temporary files a later run may take for its own host's.
#include "platform/temporary_name.h"

#include <gtest/gtest.h>

#include <string_view>

namespace korvalen {
namespace {

TEST(TemporaryNameTest, OnlyOurNamesFromThisHostGiveTheirProcess) {
  const struct {
    std::string_view name;
    std::uint32_t pid;
  } cases[] = {
      {".korvalen-box-1234-99-0.tmp", 1234},
      {".korvalen-my-box-1234-99-17.tmp", 0},  // another host whose name ends like ours
      {".korvalen-box-1234-99-0.xml", 0},
      {"korvalen-box-1234-99-0.tmp", 0},
      {".korvalen-box-12a4-99-0.tmp", 0},
      {".korvalen-box--99-0.tmp", 0},
      {".korvalen-box-1234-99.tmp", 0},
      {".korvalen-box-1234567890-99-0.tmp", 0},  // too long to be a process id
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OwnHostProcessOf(c.name, std::string_view("box")), c.pid) << c.name;
  }
  EXPECT_EQ(
      OwnHostProcessOf(std::wstring_view(L".korvalen-box-8-1-2.tmp"), std::wstring_view(L"box")),
      8u);
}

}  // namespace
}  // namespace korvalen
