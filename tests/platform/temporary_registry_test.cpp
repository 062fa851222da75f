#include "platform/temporary_registry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

namespace korvalen {
namespace {

using Registry = TemporaryRegistry<char, 16>;

std::set<std::string> Remembered(Registry& registry) {
  std::set<std::string> names;
  registry.ForEach([&](const char* name) { names.insert(name); });
  return names;
}

TEST(TemporaryRegistryTest, EachThreadForgetsOnlyItsOwnAndEndedThreadsLeaveNothing) {
  static Registry registry;
  registry.Remember("main.tmp");
  std::thread other([] {
    registry.Remember("other.tmp");
    EXPECT_EQ(Remembered(registry), (std::set<std::string>{"main.tmp", "other.tmp"}));
    registry.Forget();
  });
  other.join();
  EXPECT_EQ(Remembered(registry), std::set<std::string>{"main.tmp"});

  // More threads over time than there are slots: each ended thread's slot is free again.
  for (int i = 0; i < 2 * Registry::kSlots; ++i) {
    std::thread([] { registry.Remember("left-over-name-longer-than-a-slot"); }).join();
  }
  std::thread late([] {
    registry.Remember("late.tmp");
    EXPECT_EQ(Remembered(registry).count("late.tmp"), 1u);
  });
  late.join();
  EXPECT_EQ(Remembered(registry), std::set<std::string>{"main.tmp"});
  registry.Forget();
  EXPECT_TRUE(Remembered(registry).empty());
}

}  // namespace
}  // namespace korvalen
