#include "simulation/plan.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace {

// Every difference is kept multiplied by 32 times the sum of the chances:
// |n / 32 - chance / total| becomes |n * total - 32 * chance|, an integer,
// so that the closest split is found by exact comparisons, ties included.
std::int64_t scaledMiss(int starts, std::int64_t chance, std::int64_t total) {
  const std::int64_t miss = starts * total - kPlaceCount * chance;
  return miss < 0 ? -miss : miss;
}

// How far a chance with this many 32nds falls short of its share: above 0
// when it has fewer than its share.
std::int64_t scaledShortfall(int starts, std::int64_t chance, std::int64_t total) {
  return kPlaceCount * chance - starts * total;
}

struct StartRange {
  int fewest = 1;
  int most = 0;
};

// The 32nds a chance may get without missing its share by more than miss.
StartRange rangeWithin(std::int64_t chance, std::int64_t total, std::int64_t miss) {
  const std::int64_t low = kPlaceCount * chance - miss;  // fewest * total must reach it
  const std::int64_t fewest = low <= total ? 1 : (low + total - 1) / total;
  const std::int64_t most =
      std::min<std::int64_t>((kPlaceCount * chance + miss) / total, kPlaceCount);
  return {static_cast<int>(fewest), static_cast<int>(most)};
}

std::vector<StartRange> rangesWithin(const std::vector<std::int64_t>& chances, std::int64_t total,
                                     std::int64_t miss) {
  std::vector<StartRange> ranges;
  ranges.reserve(chances.size());
  for (const std::int64_t chance : chances) ranges.push_back(rangeWithin(chance, total, miss));
  return ranges;
}

// Whether some split misses no chance by more than miss.
bool splitWithin(const std::vector<std::int64_t>& chances, std::int64_t total, std::int64_t miss) {
  int fewest = 0;
  int most = 0;
  for (const StartRange range : rangesWithin(chances, total, miss)) {
    if (range.fewest > range.most) return false;
    fewest += range.fewest;
    most += range.most;
  }
  return fewest <= kPlaceCount && kPlaceCount <= most;
}

// The largest miss of the closest split is the miss of some chance at some
// count of 32nds: the smallest of those within which a split exists.
std::int64_t smallestLargestMiss(const std::vector<std::int64_t>& chances, std::int64_t total) {
  std::vector<std::int64_t> misses;
  misses.reserve(chances.size() * kPlaceCount);
  for (const std::int64_t chance : chances) {
    for (int starts = 1; starts <= kPlaceCount; ++starts) {
      misses.push_back(scaledMiss(starts, chance, total));
    }
  }
  std::sort(misses.begin(), misses.end());
  // Some split of 32 into parts of at least 1 always exists, and its largest
  // miss is in the list: the last miss always has a split within it.
  return *std::partition_point(misses.begin(), misses.end() - 1, [&](std::int64_t miss) {
    return !splitWithin(chances, total, miss);
  });
}

std::int64_t totalOf(const std::vector<std::int64_t>& chances) {
  return std::accumulate(chances.begin(), chances.end(), std::int64_t{0});
}

}  // namespace

std::vector<int> planStarts(const std::vector<std::int64_t>& chances) {
  const std::int64_t total = totalOf(chances);
  const std::vector<StartRange> ranges =
      rangesWithin(chances, total, smallestLargestMiss(chances, total));
  std::vector<int> starts;
  starts.reserve(ranges.size());
  for (const StartRange range : ranges) starts.push_back(range.fewest);
  for (int left = kPlaceCount - std::accumulate(starts.begin(), starts.end(), 0); left > 0;
       --left) {
    std::size_t furthest = chances.size();
    for (std::size_t index = 0; index < chances.size(); ++index) {
      if (starts[index] >= ranges[index].most) continue;
      if (furthest == chances.size() ||
          scaledShortfall(starts[index], chances[index], total) >
              scaledShortfall(starts[furthest], chances[furthest], total)) {
        furthest = index;
      }
    }
    ++starts[furthest];
  }
  return starts;
}

MagicField planField(const std::vector<MagicId>& magics, const std::vector<int>& starts) {
  MagicField field{};
  int index = -1;
  for (std::size_t ask = 0; ask < magics.size(); ++ask) {
    index += starts[ask];
    field[static_cast<std::size_t>(index)] = magics[ask];
  }
  return field;
}

Plan makePlan(const std::vector<PlanAsk>& asks) {
  std::vector<std::int64_t> chances;
  std::vector<MagicId> magics;
  chances.reserve(asks.size());
  magics.reserve(asks.size());
  for (const PlanAsk& ask : asks) {
    chances.push_back(ask.chance);
    magics.push_back(ask.magic);
  }
  Plan plan;
  plan.starts = planStarts(chances);
  plan.field = planField(magics, plan.starts);
  return plan;
}

PlanMiss largestPlanMiss(const std::vector<std::int64_t>& chances, const std::vector<int>& starts) {
  const std::int64_t total = totalOf(chances);
  std::int64_t largest = 0;
  for (std::size_t index = 0; index < chances.size(); ++index) {
    largest = std::max(largest, scaledMiss(starts[index], chances[index], total));
  }
  return {largest, kPlaceCount * total};
}
