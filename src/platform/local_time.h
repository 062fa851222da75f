// The local calendar time of a moment, through the system's thread-safe call.
#pragma once

#include <ctime>

namespace korvalen {

std::tm LocalTime(std::time_t moment);

}  // namespace korvalen
