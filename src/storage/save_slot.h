// Saving the magic list into a slot of magicfield.dat.
#pragma once

#include "console/console.h"
#include "magic/field.h"

// The save dialogue: asks for a slot, shows the list on request, and writes
// it into that slot after a Yes/No question.
void outputSlot(Console& console, const MagicField& field);
