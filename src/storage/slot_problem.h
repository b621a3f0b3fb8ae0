// What stops a load or a save at the slot file. The store only reports it;
// the dialogues say it (slot_io/slot_messages.h).
#pragma once

#include <optional>

#include "files/file.h"

enum class SlotProblem {
  kFileUnopenable,   // Error01: magicfield.dat cannot be opened at all
  kCopyUnopenable,   // Error02
  kFileUnwritable,   // Error03
  kCopyUnwritable,   // Error04
  kRewriteFailed,    // Error05
  kFileUnreadable,   // Error06
  kCopyUnreadable,   // Error07
  kInterruptedSave,  // Error08: a copy left by a save that did not finish
  kFileBusy,         // Error09: another program keeps the file locked
  kLockFailed,       // Error10: the file system refused the lock itself
  kNotKept,          // Error11: the rewritten file did not read back as written
};

// What stops a load or a save at its lock; nothing when it may go on, with
// the lock or without one where the file system has none.
std::optional<SlotProblem> lockFailure(LockResult result);
