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
#include "storage/slot_problem.h"

// What became of the copy once the file holds the list.
enum class CopyEnd {
  kRemoved,
  kGone,  // it had vanished before its removal
  kKept,  // it could not be removed: it is made the saved file's lines, where it can be
};

// The folder, as the save found it once it held the lock.
enum class SaveFolder {
  kBothWays,
  kOneWay,  // a file open both ways cannot be read there (a cloud drive without a
            // write cache): only the rewrite wrote the file, and saves alone waited
            // for this one
};

// What a save did: stopped by a problem (the lines still whole on disk), or
// stored, and what it found on the way.
struct StoreOutcome {
  std::optional<SlotProblem> problem;         // what stopped it; none once the file holds the list
  CopyEnd copy = CopyEnd::kRemoved;           // when stored
  SaveFolder folder = SaveFolder::kBothWays;  // when it held the lock
};

// Whether the file holds the list.
inline bool stored(const StoreOutcome& outcome) { return !outcome.problem; }

// Whether magicfield.dat can be opened at all: checked before the player is
// asked anything, as storeSlot opens the file again itself.
bool slotFileOpens();

// Saves the list into the slot (1 to 8). Every other line of the file comes
// back byte for byte, a missing last line end added; a file too short to
// hold the slot is completed with an empty header and empty slots. Waits for
// another program's lock at most kLockWait. Writes nothing to the console.
StoreOutcome storeSlot(int slot, const MagicField& field);
