// Every message the load and the save give about the slot file, in one
// table: what went wrong, and what was done.
#pragma once

#include <optional>
#include <string_view>

#include "files/slot_file.h"

enum class SlotMessage {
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
  kBadFormat,        // a slot line that cannot be read
  kCopyGone,         // the file is rewritten, but its copy had vanished
  kCopyKept,         // the file is rewritten, but its copy could not be removed
  kOneWayFolder,     // saves here cannot wait for one another: said after the save
  kLoaded,
  kSaved,
};

// The message's text, UTF-8, with the line ends it has.
std::string_view slotMessageText(SlotMessage message);

// What stops a load or a save at its lock; nothing when it may go on, with
// the lock or without one where the file system has none.
std::optional<SlotMessage> lockFailure(LockResult result);
