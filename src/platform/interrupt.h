// What the console program does when it is interrupted (Ctrl+C, or the system asks it to end).
#pragma once

namespace korvalen {

// From now on an interrupted run leaves no temporary file behind and ends as the shell expects.
void RemoveTemporaryOnInterrupt();

}  // namespace korvalen
