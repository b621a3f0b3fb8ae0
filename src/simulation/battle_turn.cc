/*
 * Tries each place once, wrapping by remainder: start 30 tries 30, 31, 0, up to 29.
 */
#include "simulation/battle_turn.h"

#include <cstddef>

std::optional<int> selectPlace(const MagicField& field, int start) {
  for (int step = 0; step < kPlaceCount; ++step) {
    const int index = (start + step) % kPlaceCount;
    if (isCastable(field[static_cast<std::size_t>(index)])) return index;
  }
  return std::nullopt;
}
