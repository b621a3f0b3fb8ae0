// The probability with which a battle turn picks one held magic.
#pragma once

#include "magic/field.h"

// Asks for a magic and writes the percentage with which a turn picks it.
void showUseProbability(const MagicField& field);
