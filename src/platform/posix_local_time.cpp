/*
 * Converts a moment to local calendar time with the reentrant localtime_r.
 */
#include "platform/local_time.h"

namespace korvalen {

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  return local;
}

}  // namespace korvalen
