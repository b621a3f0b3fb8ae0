// The load dialogue of the I/O menu: a slot of magicfield.dat into the
// magic list.
#pragma once

#include "console/console.h"
#include "magic/field.h"

// Asks for a slot, shows it on request, and replaces the list with it after
// a Yes/No question. A bad line gets its message and no question. The file
// is locked only while it is read, never while the player is asked. False
// when the slot file would not open at all (Error01), which the menu may
// follow with a word on where to find one.
bool inputSlot(Console& console, MagicField& field);
