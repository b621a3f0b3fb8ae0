/*
 * Checks the chance computed from a run count against a count of picks over the start places, on
 * random lists. The other tests pin the printed percentages, the backward count with its wrap from
 * the first place to the last, and the search for a magic held more than once.
 */
#include "simulation/use_probability.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "magic_lists.h"
#include "start_picks.h"
#include "text/number.h"

// The probability and the turns state one rule twice; for every castable magic
// held, its probability must be the share of starts whose turn picks its
// first place.
TEST(UseProbability, AgreesWithTheTurnsOverAllThirtyTwoStarts) {
  // The fixed seed gives the same lists on every run, so a failing one comes back.
  std::mt19937 random(4321);
  for (int list = 0; list < 5000; ++list) {
    const MagicField field = randomField(random);
    const auto [picks, attacks] = picksOverAllStarts(field);
    bool anyCastable = false;
    for (const MagicId magic : field) {
      if (!isCastable(magic)) continue;
      anyCastable = true;
      // The magic was taken from this list, so the search finds it and value() does not throw; a
      // repeated magic is checked against its first place each time.
      const int held = findHeldPlace(field, magic).value();
      // Exact comparison of doubles works because both sides are multiples of 3.125: a run of 3
      // gives 4 * 0.03125 * 100 = 12.5, and 4 picks give 400 / 32 = 12.5.
      EXPECT_EQ(useProbability(countRunBefore(field, held)),
                100.0 * picks[static_cast<std::size_t>(held)] / kPlaceCount)
          << "magic " << magic << " in " << fieldText(field);
    }
    EXPECT_EQ(attacks, anyCastable ? 0 : kPlaceCount) << fieldText(field);
  }
}

TEST(UseProbability, WritesEveryRunCountAsTheStreamWritesADouble) {
  std::string out;
  for (int runCount = 0; runCount < kPlaceCount; ++runCount) {
    out += doubleText(useProbability(runCount)) + " ";
  }
  EXPECT_EQ(out,
            "3.125 6.25 9.375 12.5 15.625 18.75 21.875 25 28.125 31.25 34.375 37.5 40.625 43.75 "
            "46.875 50 53.125 56.25 59.375 62.5 65.625 68.75 71.875 75 78.125 81.25 84.375 87.5 "
            "90.625 93.75 96.875 100 ");
}

TEST(CountRunBefore, CountsBackwardsToTheNearestCastablePlace) {
  MagicField allCastable;
  allCastable.fill(50);
  const struct {
    const char* name;
    MagicField field;
    // An index from 0, while fieldWith counts places from 1. With places 1 and 29 castable and
    // index 0 held, the count passes 31, 30 and 29 and stops at 28, which gives 3.
    int held;
    int runCount;
  } cases[] = {
      {"the only castable magic", fieldWith({{9, 1}, {10, 10}, {20, 999}}), 9, 31},
      {"a castable neighbour", fieldWith({{3, 10}, {4, 14}}), 3, 0},
      {"place 1 looks at place 32 first", fieldWith({{1, 10}, {32, 14}}), 0, 0},
      {"place 1 counts on from place 32", fieldWith({{1, 10}, {29, 14}}), 0, 3},
      {"a full list", allCastable, 17, 0},
      {"values outside 0 to 50 are passed over",
       fieldWith({{1, 10}, {2, 999}, {3, -5}, {4, 51}, {5, 14}}), 4, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(countRunBefore(c.field, c.held), c.runCount) << c.name;
}

TEST(FindHeldPlace, GivesTheFirstOfRepeatedPlaces) {
  const MagicField field = fieldWith({{7, 20}, {3, 20}, {30, 20}});
  // Index 2 is place 3, the lowest of the three, though place 7 is named first.
  EXPECT_EQ(findHeldPlace(field, 20), 2);
  EXPECT_EQ(findHeldPlace(field, 21), std::nullopt);
}
