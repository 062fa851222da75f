// Time of day, elapsed time, sleeping and pseudo-random numbers, injectable so tests can fix them.
#pragma once

namespace korvalen {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since local midnight, with at least hundredth-second resolution.
  virtual double SecondsSinceMidnight() = 0;
  // Seconds on a clock that only moves forward and never wraps: waits are measured on it.
  virtual double MonotonicSeconds() = 0;
  // Blocks the thread for about `seconds` without using the processor.
  virtual void Sleep(double seconds) = 0;
};

class Random {
 public:
  virtual ~Random() = default;
  virtual void Seed(double seed) = 0;
  // A uniform fraction in [0, 1).
  virtual double NextFraction() = 0;
};

Clock& SystemClock();
Random& SystemRandom();

}  // namespace korvalen
