// A time of day that moves on by a fixed step at every reading and wraps at midnight.
#pragma once

#include <cmath>

#include "platform/clock.h"

namespace korvalen {

class FakeClock : public Clock {
 public:
  static constexpr double kSecondsPerDay = 86400.0;

  FakeClock(double start, double step) : now_(start), step_(step) {}

  double SecondsSinceMidnight() override {
    const double reading = now_;
    now_ = std::fmod(now_ + step_, kSecondsPerDay);
    ++readings_;
    return reading;
  }

  void Set(double now) { now_ = now; }
  void SetStep(double step) { step_ = step; }
  // What the next reading will return.
  double now() const { return now_; }
  int readings() const { return readings_; }

 private:
  double now_;
  double step_;
  int readings_ = 0;
};

}  // namespace korvalen
