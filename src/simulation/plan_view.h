// A plan as the player reads it: the list, and what each magic asked for
// gets of the turns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simulation/plan.h"
#include "text/encoding.h"

// A part of the whole in percent, rounded half up to three decimals, with
// no trailing zeros or point: 1/3 is "33.333", 1/8 "12.5", 1 "100". A part
// above 0 that rounds to 0 is "<0.001".
std::string percentText(std::int64_t numerator, std::int64_t denominator);

// The grid of the plan's list, then one line for each ask, in the order
// asked: its place, the magic's display name, the share asked, the chance
// the list gives (as the S command writes it) and the bar of the start
// places that pick it; then the largest difference, unless there is none.
// UTF-8, every line with its line end, the columns lined up by the columns
// of the encoding.
std::string planText(const std::vector<PlanAsk>& asks, const MagicField& field,
                     ConsoleEncoding encoding);
