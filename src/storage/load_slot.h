// Loading a slot of magicfield.dat into the magic list.
#pragma once

#include "console/console.h"
#include "magic/field.h"

// The load dialogue: asks for a slot, shows it on request, and replaces the
// list with it after a Yes/No question. A bad line gets its message and no
// question.
void inputSlot(Console& console, MagicField& field);
