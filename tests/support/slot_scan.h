// The slot line read whole, in the plainest way: the oracle that the
// program's piece-by-piece scan is checked against.
#pragma once

#include <optional>
#include <string_view>

#include "storage/slot_line.h"

// The numbers of a slot line (given without its line end), or nullopt when
// the line is bad.
std::optional<SlotNumbers> scanSlotNumbers(std::string_view line);
