#include "convert/pause.h"

#include <gtest/gtest.h>

#include "platform/error_trap.h"
#include "support/fake_clock.h"

namespace korvalen {
namespace {

// Counts the event processing; stops a pause that would never end.
class CountingPump : public EventPump {
 public:
  void ProcessPendingEvents() override {
    if (++calls > 100000) throw ShutdownRequested{};
  }
  int calls = 0;
};

TEST(PauseSeconds, ProcessesEventsUntilTheTimeHasPassedAlsoAcrossMidnight) {
  // Steps of 1/8 second keep the arithmetic exact.
  const struct {
    const char* what;
    double start;
    double seconds;
    int events;
    double next_reading;
  } cases[] = {
      {"half a second in the afternoon", 50000.0, 0.5, 3, 50000.625},
      {"half a second started shortly before midnight", 86399.75, 0.5, 3, 0.375},
      {"started exactly at midnight's last step", 86399.875, 0.25, 1, 0.25},
      {"a zero pause reads the clock twice", 100.0, 0.0, 0, 100.25},
      {"a negative pause returns at once", 100.0, -1.0, 0, 100.25},
  };
  for (const auto& c : cases) {
    FakeClock clock(c.start, 0.125);
    CountingPump pump;
    PauseSeconds(c.seconds, clock, pump);
    EXPECT_EQ(pump.calls, c.events) << c.what;
    EXPECT_EQ(clock.now(), c.next_reading) << c.what;
  }
}

}  // namespace
}  // namespace korvalen
