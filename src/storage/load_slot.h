// Loading a slot of magicfield.dat into the magic list.
#pragma once

#include "magic/field.h"

// The load dialogue: asks for a slot, shows it on request, and replaces the
// list with it after a Yes/No question.
void inputSlot(MagicField& field);
