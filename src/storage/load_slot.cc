#include "storage/load_slot.h"

void inputSlot(MagicField& /*field*/) {}
