/*
 * Converts a time_t to local calendar time through localtime_s.
 */
#include "platform/local_time.h"

namespace korvalen {

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  localtime_s(&local, &moment);
  return local;
}

}  // namespace korvalen
