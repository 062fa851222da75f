#include "convert/pause.h"

namespace korvalen {

void PauseSeconds(double seconds, Clock& clock, EventPump& events) {
  constexpr double kSecondsPerDay = 86400.0;
  const double start = clock.SecondsSinceMidnight();
  while (true) {
    const double now = clock.SecondsSinceMidnight();
    const double elapsed = now < start ? now + kSecondsPerDay - start : now - start;
    if (!(elapsed < seconds)) return;
    events.ProcessPendingEvents();
  }
}

}  // namespace korvalen
