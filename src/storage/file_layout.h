// The slot file's layout, in the working directory: magicfield.dat, a
// header line and then one slot line for each slot (slot_line.h), and
// tempfiled.tmp, the copy of its lines that a save makes first.
#pragma once

constexpr const char* kSlotFileName = "magicfield.dat";
constexpr const char* kCopyFileName = "tempfiled.tmp";

// Slot k (1 to 8) is line k of the file; line 0 is the header.
constexpr int kSlotCount = 8;
