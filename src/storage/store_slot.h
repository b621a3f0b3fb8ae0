// Writing the list into one slot of magicfield.dat so that the file is
// never lost: every line goes first into the copy tempfiled.tmp, then the
// file is rewritten from the copy with the slot's line replaced, and the
// copy is removed. Each file is read back before the next step relies on
// it, so that a file system that keeps other bytes than it was given is
// caught, and the save is not called done. At every instant a whole copy of the lines, old or new,
// is on disk in one of the two files, even across a crash or a power loss.
// The file is locked for the whole of it, so that saves in other programs
// wait their turn and loads never read it half written.
#pragma once

#include <optional>

#include "magic/field.h"
#include "storage/slot_messages.h"

struct StoreOutcome {
  bool stored = false;                 // the file has been rewritten with the list
  std::optional<SlotMessage> problem;  // what went wrong, if anything did
  bool oneWayFolder = false;           // the folder could not lock the save against others
};

// Whether magicfield.dat can be opened at all: checked before the player is
// asked anything, as storeSlot opens the file again itself.
bool slotFileOpens();

// Saves the list into the slot (1 to 8). Every other line of the file comes
// back byte for byte, a missing last line end added; a file too short to
// hold the slot is completed with an empty header and empty slots. Waits for
// another program's lock at most kLockWait. Writes nothing to the console.
StoreOutcome storeSlot(int slot, const MagicField& field);
