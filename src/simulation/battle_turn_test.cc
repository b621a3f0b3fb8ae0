/*
 * Checks the pick against expected indexes on small hand-made lists. fieldWith counts places from
 * 1, while starts and results count from 0, so {5, 10} puts magic 10 at index 4.
 */
#include "simulation/battle_turn.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <utility>

#include "magic_lists.h"

namespace {

// Every place filled with one value.
MagicField filledWith(MagicId value) {
  MagicField field;
  field.fill(value);
  return field;
}

}  // namespace

// Values that are no magic at all, such as -1 or 999, must be passed over just like the magics
// that cannot be cast.
TEST(SelectPlace, NothingCastableIsANormalAttackFromEveryStart) {
  const struct {
    const char* name;
    MagicField field;
  } cases[] = {
      {"empty", MagicField{}},
      {"magics 1 to 6", fieldWith({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}})},
      {"the other non-castables", fieldWith({{3, 23}, {8, 25}, {20, 35}, {32, 48}})},
      {"outside 0 to 50", fieldWith({{1, -1}, {2, 51}, {16, 999}, {31, -99}, {32, 1000}})},
      {"full of 51", filledWith(51)},
  };
  for (const auto& c : cases) {
    for (int start = 0; start < kPlaceCount; ++start) {
      EXPECT_EQ(selectPlace(c.field, start), std::nullopt) << c.name << ", start " << start;
    }
  }
}

// With only place 1 filled, a start of 20 runs through 31 and wraps to index 0.
TEST(SelectPlace, TakesTheFirstCastablePlaceFromTheStartOn) {
  const struct {
    const char* name;
    MagicField field;
    int start;
    int selected;
  } cases[] = {
      {"the start place itself", fieldWith({{5, 10}, {6, 11}}), 4, 4},
      {"the next one when the start is empty", fieldWith({{5, 10}, {6, 11}}), 3, 4},
      {"past the start when it cannot cast", fieldWith({{5, 1}, {6, 11}}), 4, 5},
      {"past values outside 0 to 50", fieldWith({{3, 999}, {4, -7}, {5, 51}, {6, 10}}), 2, 5},
      {"on from place 32 to place 1", fieldWith({{1, 10}}), 20, 0},
      {"place 32 from a start of 0", fieldWith({{32, 50}}), 0, 31},
      {"place 32 before place 1 from a start of 31", fieldWith({{1, 10}, {32, 11}}), 31, 31},
      {"place 1 from a start of 31 when 32 is empty", fieldWith({{1, 10}, {5, 11}}), 31, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(selectPlace(c.field, c.start), c.selected) << c.name;
}

// Start 17 is the longest scan: 31 places fail before index 16 comes up on the last step, so a
// loop one step short would return nullopt there.
TEST(SelectPlace, ASingleCastablePlaceIsPickedWhateverTheStart) {
  MagicField field = filledWith(1);
  field[16] = 50;
  field[3] = 999;
  for (int start = 0; start < kPlaceCount; ++start) EXPECT_EQ(selectPlace(field, start), 16);
}

// Starts 1 to 4 run forward to index 4, which makes four. Start 0 takes its own place and starts 5
// to 31 wrap round to it, which makes 1 + 27 = 28.
TEST(SelectPlace, TheStartsOfTheWorkedListSplitFourToTwentyEight) {
  // Castable 10 in place 1, non-castable 1 in place 3, castable 14 in place 5.
  const MagicField field = fieldWith({{1, 10}, {3, 1}, {5, 14}});
  for (int start = 0; start < kPlaceCount; ++start) {
    const int expected = start >= 1 && start <= 4 ? 4 : 0;
    EXPECT_EQ(selectPlace(field, start), expected) << "start " << start;
  }
}
