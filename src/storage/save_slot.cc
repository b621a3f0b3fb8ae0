#include "storage/save_slot.h"

void outputSlot(const MagicField& /*field*/) {}
