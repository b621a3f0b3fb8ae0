/*
 * Tallies one selection per start from zeroed counters, so the picks and attacks together add up
 * to kPlaceCount.
 */
#include "start_picks.h"

#include <optional>

#include "simulation/battle_turn.h"

StartPicks picksOverAllStarts(const MagicField& field) {
  StartPicks counted;
  for (int start = 0; start < kPlaceCount; ++start) {
    const std::optional<int> index = selectPlace(field, start);
    index ? ++counted.picks[static_cast<std::size_t>(*index)] : ++counted.attacks;
  }
  return counted;
}
