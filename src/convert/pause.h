// A wait that keeps the window responsive.
#pragma once

#include "platform/clock.h"
#include "platform/event_pump.h"

namespace korvalen {

// The longest sleep between two passes of event processing: short enough for a live window,
// long enough that a wait costs next to no processor time.
inline constexpr double kPauseStepSeconds = 1.0 / 64;

// Lets the window process its pending events until `seconds` have passed on the monotonic
// clock, sleeping in short steps in between; a wait across midnight or of a day and more ends
// like any other.
void PauseSeconds(double seconds, Clock& clock, EventPump& events);

}  // namespace korvalen
