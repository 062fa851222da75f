// A clock that moves on by a fixed step at every reading (the time of day wrapping at midnight,
// the monotonic reading never), and whose sleeps are recorded and take no real time.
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
    Advance(step_);
    ++readings_;
    return reading;
  }
  double MonotonicSeconds() override {
    const double reading = monotonic_;
    Advance(step_);
    ++readings_;
    return reading;
  }
  // Moves the time on by the slept seconds only when told to; by default a sleep is instant,
  // so the readings alone decide how long a wait lasts.
  void Sleep(double seconds) override {
    ++sleeps_;
    slept_ += seconds;
    if (sleeping_takes_time_) Advance(seconds * oversleep_);
  }

  void Set(double now) { now_ = now; }
  void SetStep(double step) { step_ = step; }
  // From now on a sleep of s seconds moves both readings on by s * `oversleep` (1: exactly).
  void MakeSleepTakeTime(double oversleep = 1.0) {
    sleeping_takes_time_ = true;
    oversleep_ = oversleep;
  }
  // What the next reading of the time of day will return.
  double now() const { return now_; }
  double monotonic() const { return monotonic_; }
  int readings() const { return readings_; }
  int sleeps() const { return sleeps_; }
  double slept() const { return slept_; }

 private:
  void Advance(double seconds) {
    now_ = std::fmod(now_ + seconds, kSecondsPerDay);
    monotonic_ += seconds;
  }

  double now_;
  double monotonic_ = 0;
  double step_;
  int readings_ = 0;
  int sleeps_ = 0;
  double slept_ = 0;
  bool sleeping_takes_time_ = false;
  double oversleep_ = 1.0;
};

}  // namespace korvalen
