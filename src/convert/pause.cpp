/*
 * Pumps window events until the monotonic clock shows `seconds` passed, sleeping at most one short
 * step between passes.
 */
#include "convert/pause.h"

#include <algorithm>

namespace korvalen {

void PauseSeconds(double seconds, Clock& clock, EventPump& events) {
  const double start = clock.MonotonicSeconds();
  while (true) {
    const double elapsed = clock.MonotonicSeconds() - start;
    // Zero, negative or NaN seconds return at once, before any events are processed.
    if (!(elapsed < seconds)) return;
    events.ProcessPendingEvents();
    // The last sleep is only the remainder, so the wait never overshoots by a whole step.
    clock.Sleep(std::min(kPauseStepSeconds, seconds - elapsed));
  }
}

}  // namespace korvalen
