#include "simulation/use_probability.h"

#include <cstddef>

namespace {

constexpr double kStartChance = 1.0 / kPlaceCount;  // 0.03125, exact
constexpr double kPercent = 100.0;

}  // namespace

int countRunBefore(const MagicField& field, int held) {
  int count = 0;
  for (int back = 1; back < kPlaceCount; ++back) {
    const int index = (held - back + kPlaceCount) % kPlaceCount;
    if (isCastable(field[static_cast<std::size_t>(index)])) break;
    ++count;
  }
  return count;
}

// Multiplied in this order; every result is a multiple of 3.125 and exact.
double useProbability(int runCount) { return (runCount + 1) * kStartChance * kPercent; }
