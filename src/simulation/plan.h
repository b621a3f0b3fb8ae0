// A plan: from the share of the battle turns a player wants for each magic
// to a list whose turns give it. The use probability the other way round.
#pragma once

#include <cstdint>
#include <vector>

#include "magic/field.h"

// A chance is a whole number in any unit (the command line's millionths),
// weighed against the sum of the others: above 0 and below this, so that
// every sum and product of the plan stays exact in 64 bits.
constexpr std::int64_t kPlanChanceLimit = 1'000'000'000'000;

// A list gives a magic whole 32nds of the turns, at least one each.
constexpr int kMostPlannedMagics = kPlaceCount;

struct PlanAsk {
  MagicId magic = kEmptyPlace;  // a castable magic, asked for once
  std::int64_t chance = 0;
};

// The part of the turns by which a plan misses, exactly.
struct PlanMiss {
  std::int64_t numerator = 0;
  std::int64_t denominator = 1;
};

struct Plan {
  MagicField field{};
  std::vector<int> starts;  // for each ask, the start places that pick it: its 32nds
};

// The 32nds for 1 to 32 chances, in their order: each at least 1, adding up
// to 32, and the closest to the chances' shares of their sum: no other such
// split has a smaller largest miss. Among the closest, each gets the fewest
// that largest miss allows, and the 32nds left go one at a time to the
// chance whose share lies furthest above its 32nds, the first of a tie.
std::vector<int> planStarts(const std::vector<std::int64_t>& chances);

// The list that gives each magic its 32nds by the battle turn's rule: the
// magics in the order given, each after starts - 1 empty places, the last in
// the last place.
MagicField planField(const std::vector<MagicId>& magics, const std::vector<int>& starts);

// The closest list for the asks (1 to 32, each magic castable and once).
Plan makePlan(const std::vector<PlanAsk>& asks);

// The largest difference between a chance's share of their sum and its
// 32nds, as a part of the turns.
PlanMiss largestPlanMiss(const std::vector<std::int64_t>& chances, const std::vector<int>& starts);
