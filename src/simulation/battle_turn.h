// The pick of a battle turn of the Seryuka ability over the magic list.
#pragma once

#include <optional>

#include "magic/field.h"

// The index a turn picks when its scan starts at index start (0 to 31): the
// first castable place going forward, on from the last place to the first;
// nullopt when no place is castable, which makes the turn a normal attack.
std::optional<int> selectPlace(const MagicField& field, int start);
