// Reading slots of magicfield.dat as they are stored: for the load
// dialogue, which holds the file open while the player picks a slot, and
// for the report of saved lists, which writes nothing anywhere.
#pragma once

#include <optional>
#include <vector>

#include "files/file.h"
#include "magic/field.h"
#include "storage/slot_problem.h"

enum class SlotRead { kNumbers, kBadLine, kMissing };

struct StoredSlot {
  int slot = 0;
  SlotRead read = SlotRead::kMissing;
  MagicField field{};  // the slot's numbers when read is kNumbers
};

struct StoredSlots {
  std::optional<SlotProblem> problem;  // why the file could not be read at all
  bool interruptedSave = false;        // a copy left by an interrupted save lies beside it
  std::vector<StoredSlot> slots;       // when it could: one for each slot asked
};

// Reads the slots (1 to 8) of magicfield.dat in the working directory all
// under one shared lock, and writes nothing anywhere. A file that cannot
// be opened, stays locked, cannot be locked or fails a read is a problem,
// and no slot is given.
StoredSlots readStoredSlots(const std::vector<int>& slots);

// magicfield.dat opened for a load, from before the player picks a slot to
// the end of the dialogue, to be locked through. Each read opens the file
// again under that lock, so that it sees the file as it is then: where a
// save lands as a new file (a cloud drive), this one still shows the old.
struct LoadingFile {
  FileHandle file;
  std::optional<SlotProblem> problem;  // why nothing can be loaded from it
  bool interruptedSave = false;        // a copy left by an interrupted save lies beside it
};

// Opens the file and looks at the copy beside it under a shared lock, so
// that a save under way is not taken for an interrupted one. An empty copy
// holds no lines and would only stop the next save: it is removed.
LoadingFile openForLoading();

// One slot of the open file, read under a shared lock that is let go
// before it returns, never held while the player is asked; `problem` when
// the lock or the reading stopped it.
struct LoadedSlot {
  std::optional<SlotProblem> problem;
  StoredSlot stored;
};
LoadedSlot readStoredSlot(const LoadingFile& loading, int slot);
