#include "simulation/use_probability.h"

void showUseProbability(const MagicField& /*field*/) {}
