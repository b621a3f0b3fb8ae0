// The S command: the probability with which a battle turn picks one magic
// the player names.
#pragma once

#include "console/console.h"
#include "magic/field.h"

// Asks for a magic and writes the percentage with which a turn picks it.
void showUseProbability(Console& console, const MagicField& field);
