// Loading a slot of magicfield.dat into the magic list.
#pragma once

#include <optional>
#include <vector>

#include "console/console.h"
#include "magic/field.h"
#include "storage/slot_messages.h"

// The load dialogue: asks for a slot, shows it on request, and replaces the
// list with it after a Yes/No question. A bad line gets its message and no
// question. The file is locked only while it is read, never while the
// player is asked.
void inputSlot(Console& console, MagicField& field);

enum class SlotRead { kNumbers, kBadLine, kMissing, kReadFailed };

struct SavedSlot {
  int slot = 0;
  SlotRead read = SlotRead::kMissing;  // kNumbers, kBadLine or kMissing
  MagicField field{};                  // the slot's numbers when read is kNumbers
};

struct SavedSlots {
  std::optional<SlotMessage> problem;  // why the file could not be read at all
  bool interruptedSave = false;        // a copy left by an interrupted save lies beside it
  std::vector<SavedSlot> slots;        // when it could: one for each slot asked
};

// Reads the slots (1 to 8) of magicfield.dat in the working directory as
// the load reads one, all under one shared lock, and writes nothing
// anywhere. A file that cannot be opened, stays locked, cannot be
// locked or fails a read is a problem, and no slot is given.
SavedSlots readSavedSlots(const std::vector<int>& slots);
