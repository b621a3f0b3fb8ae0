// The odds of a whole list at a glance: what a battle turn picks, and how
// often, for every place at once.
#pragma once

#include <string>

#include "magic/field.h"
#include "text/encoding.h"

// One line per castable place, in place order: the place, the magic's
// display name, its chance written as the S command writes it, and one
// block for each start place that picks it (so the blocks add up to 32).
// Then the held values the ability cannot cast, with their places. When no
// place is castable, a line saying every turn is a normal attack stands for
// the table. UTF-8, every line with its line end, the columns lined up by
// the columns of the encoding (textColumns).
std::string oddsText(const MagicField& field, ConsoleEncoding encoding);
