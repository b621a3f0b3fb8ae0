// Battle turns of the Seryuka ability over the magic list.
#pragma once

#include "magic/field.h"

// Runs battle turns until the user ends them, or reports a normal attack
// when no place is castable.
void simulateBattleTurn(const MagicField& field);
