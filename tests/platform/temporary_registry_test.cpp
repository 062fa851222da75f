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

TEST(TemporaryRegistryTest, EachThreadForgetsOnlyItsOwnAndForgottenSlotsAreReused) {
  static Registry registry;
  registry.Remember("main.tmp");
  std::thread other([] {
    registry.Remember("other.tmp");
    EXPECT_EQ(Remembered(registry), (std::set<std::string>{"main.tmp", "other.tmp"}));
    registry.Forget();
  });
  other.join();
  EXPECT_EQ(Remembered(registry), std::set<std::string>{"main.tmp"});

  // More threads over time than there are slots: each forgotten name frees its slot again.
  for (int i = 0; i < 2 * Registry::kSlots; ++i) {
    std::thread([] {
      registry.Remember("left-over-name-longer-than-a-slot");
      registry.Forget();
    }).join();
  }
  // A thread that ends while its file is still being written leaves the name for the handler.
  std::thread([] { registry.Remember("late.tmp"); }).join();
  EXPECT_EQ(Remembered(registry), (std::set<std::string>{"main.tmp", "late.tmp"}));
  std::thread late([] {
    registry.Remember("later.tmp");
    EXPECT_EQ(Remembered(registry).count("later.tmp"), 1u);
    registry.Forget();
  });
  late.join();
  EXPECT_EQ(Remembered(registry), (std::set<std::string>{"main.tmp", "late.tmp"}));
  registry.Forget();
  EXPECT_EQ(Remembered(registry), std::set<std::string>{"late.tmp"});
}

}  // namespace
}  // namespace korvalen
