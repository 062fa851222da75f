/*
 * Provides the process-wide clock and random source as function-local statics built on first use.
 * They implement Clock and Random with the standard chrono clocks and a 64-bit Mersenne Twister
 * seeded from std::random_device.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <random>
#include <thread>

#include "platform/local_time.h"

namespace korvalen {
namespace {

class SystemClockImpl final : public Clock {
 public:
  double SecondsSinceMidnight() override {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const std::tm local = LocalTime(seconds);
    // The fraction is the part of now below the whole second that to_time_t drops, so 13:05:07.25
    // gives 47107.25.
    const auto fraction = now - std::chrono::system_clock::from_time_t(seconds);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
           std::chrono::duration<double>(fraction).count();
  }
  double MonotonicSeconds() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void Sleep(double seconds) override {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
};

class SystemRandomImpl final : public Random {
 public:
  // The seed is scaled by 1000 before truncation, so 1.2345 and 1.2349 both seed 1234.
  void Seed(double seed) override { engine_.seed(static_cast<std::uint64_t>(seed * 1000.0)); }
  double NextFraction() override {
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine_);
  }

 private:
  std::mt19937_64 engine_{std::random_device{}()};
};

}  // namespace

Clock& SystemClock() {
  static SystemClockImpl clock;
  return clock;
}

Random& SystemRandom() {
  static SystemRandomImpl random;
  return random;
}

}  // namespace korvalen
