// The save dialogue of the I/O menu: the magic list into a slot of
// magicfield.dat.
#pragma once

#include "console/console.h"
#include "magic/field.h"

// Asks for a slot, shows the list on request, and stores it into that slot
// after a Yes/No question. False when the slot file would not open at all
// (Error01), as inputSlot.
bool outputSlot(Console& console, const MagicField& field);
