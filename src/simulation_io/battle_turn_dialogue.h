// Battle turns of the Seryuka ability, as the player runs them one by one.
#pragma once

#include "console/console.h"
#include "magic/field.h"

// Runs battle turns, one draw of the start place each, until the user ends
// them; reports a normal attack instead when no place is castable.
void runBattleTurns(Console& console, const MagicField& field);
