// What the battle turn picks over every start of a battle, for tests that
// check the report and the probability against the turns themselves.
#pragma once

#include <array>

#include "magic/field.h"

struct StartPicks {
  std::array<int, kPlaceCount> picks{};  // how many of the 32 starts pick each place
  int attacks = 0;                       // how many pick none: a normal attack
};

// The turn's pick for each of the 32 starts, counted.
StartPicks picksOverAllStarts(const MagicField& field);
