#include "simulation/plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "magic_lists.h"
#include "start_picks.h"

namespace {

// The castable magics in catalogue order: as many asks as a plan can hold.
std::vector<MagicId> castableMagics(std::size_t count) {
  std::vector<MagicId> magics;
  for (MagicId magic = kFirstMagic; magic <= kLastMagic && magics.size() < count; ++magic) {
    if (isCastable(magic)) magics.push_back(magic);
  }
  return magics;
}

std::vector<PlanAsk> asksOf(const std::vector<std::int64_t>& chances) {
  const std::vector<MagicId> magics = castableMagics(chances.size());
  std::vector<PlanAsk> asks;
  for (std::size_t index = 0; index < chances.size(); ++index) {
    asks.push_back({magics[index], chances[index]});
  }
  return asks;
}

std::string numbersText(const std::vector<int>& numbers) {
  std::string text;
  for (const int number : numbers) text += std::to_string(number) + " ";
  return text;
}

// The smallest largest miss of every split of 32 into parts of at least 1,
// tried one by one, as 32 * total * miss.
std::int64_t bestLargestMiss(const std::vector<std::int64_t>& chances) {
  std::vector<int> starts(chances.size(), 1);
  std::int64_t best = INT64_MAX;
  const auto tryFrom = [&](auto&& self, std::size_t index, int left) -> void {
    if (index + 1 == chances.size()) {
      starts[index] = left;
      best = std::min(best, largestPlanMiss(chances, starts).numerator);
      return;
    }
    for (int given = 1; given <= left - static_cast<int>(chances.size() - index - 1); ++given) {
      starts[index] = given;
      self(self, index + 1, left - given);
    }
  };
  tryFrom(tryFrom, 0, kPlaceCount);
  return best;
}

}  // namespace

// The 32nds of each row, and that the list made gives them: every start of
// a battle turn picks an asked magic, as many starts each as its 32nds.
TEST(Plan, GivesEachMagicItsClosestThirtySecondsByTheTurnsOwnPick) {
  const struct {
    const char* what;
    std::vector<std::int64_t> chances;
    std::vector<int> starts;
  } cases[] = {
      {"a half and two quarters", {50, 25, 25}, {16, 8, 8}},
      {"four alike", {7, 7, 7, 7}, {8, 8, 8, 8}},
      {"thirds: the 32nd left over goes to the first", {1, 1, 1}, {11, 11, 10}},
      {"a large share and two small ones", {98, 1, 1}, {30, 1, 1}},
      {"shares in proportion", {2, 1}, {21, 11}},
      {"in millionths", {12'500'000, 87'500'000}, {4, 28}},
      {"one magic", {3}, {32}},
      {"32 magics alike", std::vector<std::int64_t>(32, 5), std::vector<int>(32, 1)},
      {"more small ones than their shares allow",
       {90, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
       {22, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    const std::vector<PlanAsk> asks = asksOf(c.chances);
    const Plan plan = makePlan(asks);
    EXPECT_EQ(plan.starts, c.starts) << c.what;
    const StartPicks turns = picksOverAllStarts(plan.field);
    EXPECT_EQ(turns.attacks, 0) << c.what;
    std::vector<int> picked;
    for (const PlanAsk& ask : asks) {
      const std::optional<int> held = findHeldPlace(plan.field, ask.magic);
      ASSERT_TRUE(held) << c.what;
      picked.push_back(turns.picks[static_cast<std::size_t>(*held)]);
    }
    EXPECT_EQ(picked, c.starts) << c.what << ": " << fieldText(plan.field);
    // Nothing else in the list: every other place is empty.
    EXPECT_EQ(std::count(plan.field.begin(), plan.field.end(), kEmptyPlace),
              kPlaceCount - static_cast<int>(asks.size()))
        << c.what;
  }
}

// No split of 32 misses the shares by less, for chances small and near the
// limit, where a floating-point comparison would blur ties.
TEST(Plan, NoOtherSplitComesCloser) {
  std::mt19937 random(3434);
  std::uniform_int_distribution<int> count(1, 4);
  std::uniform_int_distribution<std::int64_t> small(1, 100);
  std::uniform_int_distribution<std::int64_t> large(kPlanChanceLimit - 1000, kPlanChanceLimit - 1);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<std::int64_t> chances(static_cast<std::size_t>(count(random)));
    for (std::int64_t& chance : chances) chance = trial % 2 == 0 ? small(random) : large(random);
    const std::vector<int> starts = planStarts(chances);
    const std::string what = numbersText(starts);
    EXPECT_EQ(std::accumulate(starts.begin(), starts.end(), 0), kPlaceCount) << what;
    EXPECT_GE(*std::min_element(starts.begin(), starts.end()), 1) << what;
    EXPECT_EQ(largestPlanMiss(chances, starts).numerator, bestLargestMiss(chances)) << what;
  }
}

TEST(Plan, TheLargestMissIsAPartOfTheTurns) {
  const PlanMiss miss = largestPlanMiss({1, 1, 1}, {11, 11, 10});
  // 1/3 - 10/32 = 2/96: scaled by 32 * 3.
  EXPECT_EQ(miss.numerator, 2);
  EXPECT_EQ(miss.denominator, 96);
}
