// A pseudo-random generator that hands out fixed fractions and records its seeds.
#pragma once

#include <vector>

#include "platform/clock.h"

namespace korvalen {

class FakeRandom : public Random {
 public:
  explicit FakeRandom(double fraction = 0.5) : fraction(fraction) {}

  void Seed(double seed) override { seeds.push_back(seed); }
  double NextFraction() override { return fraction; }

  double fraction;
  std::vector<double> seeds;
};

}  // namespace korvalen
