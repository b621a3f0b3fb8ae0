// A tempfiled.tmp found beside magicfield.dat before a save has begun. With
// the file locked no other save is under way, so a copy that differs from
// the file is what an interrupted save left, and it may hold the only whole
// copy of the lines.
#pragma once

#include "files/file.h"

enum class Leftover {
  kNone,                // no copy, one equal to the file, or one that cannot be read
  kEmpty,               // an empty copy, which holds no lines: a save that failed at once
  kSameFile,            // the copy's name is a hard link to the file itself
  kDiffers,             // left by an interrupted save: not to be touched
  kSlotFileUnreadable,  // reading the file failed
};

// Looks for a copy and compares it with the open file, which is read from
// where it stands and rewound afterwards.
Leftover findLeftover(const FileHandle& slotFile);
