#include "convert/pause.h"

#include <gtest/gtest.h>

#include "platform/error_trap.h"
#include "support/fake_clock.h"

namespace korvalen {

// Counts the event processing and the sleeps between; stops a pause that would never end.
class CountingPump : public EventPump {
 public:
  explicit CountingPump(const FakeClock& clock) : clock_(clock) {}
  void ProcessPendingEvents() override {
    if (clock_.sleeps() < calls) ++passes_without_sleep;
    if (++calls > 1000000) throw ShutdownRequested{};
  }
  int calls = 0;
  int passes_without_sleep = 0;

 private:
  const FakeClock& clock_;
};

namespace {

TEST(PauseSeconds, SleepsInShortStepsBetweenPassesOfEvents) {
  // Readings take no time: only sleeping moves the clock, as on an idle machine.
  const struct {
    const char* what;
    double start;
    double seconds;
    int events;
  } cases[] = {
      {"half a second in the afternoon", 50000.0, 0.5, 32},
      {"half a second started shortly before midnight", 86399.99, 0.5, 32},
      {"less than one step", 100.0, 0.005, 1},
      {"a zero pause neither waits nor processes events", 100.0, 0.0, 0},
      {"a negative pause returns at once", 100.0, -1.0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeClock clock(c.start, 0.0);
    clock.MakeSleepTakeTime();
    CountingPump pump(clock);
    PauseSeconds(c.seconds, clock, pump);
    EXPECT_EQ(pump.calls, c.events);
    EXPECT_EQ(clock.sleeps(), c.events);  // every pass is followed by a sleep: no spinning
    EXPECT_EQ(pump.passes_without_sleep, 0);
    EXPECT_NEAR(clock.slept(), c.seconds > 0 ? c.seconds : 0.0, 1e-9);
  }
}

TEST(PauseSeconds, ASlowMachineOnlyShortensTheSleeps) {
  // Each reading costs a quarter second: the wait still ends once half a second has passed.
  FakeClock clock(1000.0, 0.25);
  CountingPump pump(clock);
  PauseSeconds(0.5, clock, pump);
  EXPECT_EQ(pump.calls, 1);
  EXPECT_LE(clock.slept(), kPauseStepSeconds);
}

TEST(PauseSeconds, WaitsOfADayOrMoreEndAcrossMidnight) {
  for (const double seconds : {86400.0, 90000.5}) {
    SCOPED_TRACE(seconds);
    // Each sleep overruns a thousandfold (a suspended machine), which also keeps the test short.
    FakeClock clock(86000.0, 0.0);
    clock.MakeSleepTakeTime(1000.0);
    CountingPump pump(clock);
    PauseSeconds(seconds, clock, pump);
    EXPECT_GE(clock.monotonic(), seconds);
    EXPECT_LT(clock.monotonic(), seconds + 1000.0 * kPauseStepSeconds + 1e-6);
    EXPECT_EQ(pump.passes_without_sleep, 0);
  }
}

}  // namespace
}  // namespace korvalen
