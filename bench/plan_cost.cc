// What a plan of 32 magics costs to work out: the fastest of many rounds of
// makePlan, in microseconds. Built by bench/turns.sh with the plan's own
// source, which needs nothing else.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "simulation/plan.h"

int main() {
  constexpr int kRounds = 2000;
  // Chances that divide 32 unevenly, a large one among them, so that the
  // split is searched for and its ties broken.
  std::vector<PlanAsk> asks;
  for (MagicId magic = 7; magic < 7 + kMostPlannedMagics; ++magic) {
    asks.push_back({magic, magic == 7 ? 40'000'000 : 1'000'000 + magic * 12'345});
  }
  double fastest = 1e9;
  std::int64_t check = 0;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const Plan plan = makePlan(asks);
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    fastest = std::min(fastest, took.count());
    check += plan.starts.front();
  }
  if (check != std::int64_t{kRounds} * makePlan(asks).starts.front()) return 1;
  std::printf("%.1f\n", fastest);
  return 0;
}
