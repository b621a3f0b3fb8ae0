// The probability with which a battle turn picks one held magic.
#pragma once

#include "magic/field.h"

// How many places in a row just before index held, going backwards and on
// from the first place to the last, the ability passes over: 0 to 31.
int countRunBefore(const MagicField& field, int held);

// The percentage with which a turn picks a place that has runCount
// passed-over places before it: it does when the turn starts on one of them
// or on the place itself.
double useProbability(int runCount);
