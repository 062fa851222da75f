// A wait that keeps the window responsive.
#pragma once

#include "platform/clock.h"
#include "platform/event_pump.h"

namespace korvalen {

// Lets the window process its pending events until `seconds` of the time of day have passed;
// a wait across midnight adds the day's 86,400 seconds back.
void PauseSeconds(double seconds, Clock& clock, EventPump& events);

}  // namespace korvalen
