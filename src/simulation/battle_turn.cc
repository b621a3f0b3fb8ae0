#include "simulation/battle_turn.h"

void simulateBattleTurn(const MagicField& /*field*/) {}
