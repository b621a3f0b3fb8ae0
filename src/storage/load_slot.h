// Loading a slot of magicfield.dat into the magic list.
#pragma once

#include <string_view>

#include "magic/field.h"

// The load dialogue: asks for a slot, shows it on request, and replaces the
// list with it after a Yes/No question.
void inputSlot(MagicField& field);

// Reads the list from the slot's line, asks whether to load it, and on Yes
// replaces the whole list. A bad line gets its message and no question.
void parseSlotLine(std::string_view line, MagicField& field, int slot);
