// Putting magics into places of the list, and clearing places.
#pragma once

#include "console/console.h"
#include "magic/field.h"

// The place assignment dialogue: asks for a place, then a magic (or -1 to
// clear), and stores it after a Yes/No question. A magic the list already
// holds anywhere is refused. Ends at the place prompt with E or `.`.
void setMagic(Console& console, MagicField& field);
