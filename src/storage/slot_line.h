// The slot line: one whole magic list as a line of magicfield.dat.
//
//    10   00   13   ...   50 #slot 3
//
// A space, the 32 numbers at least two characters wide with three spaces
// between them, then the slot marker. Reading is looser than writing: any
// run of spaces separates the numbers, and the marker is never checked.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "magic/field.h"

// The 32 numbers of a slot line, place 1 first, exactly as read: nothing
// checks their range or whether a magic appears twice.
using SlotNumbers = std::array<int, kPlaceCount>;

// Appends the slot line of the list for the slot, with its line end.
void writeSlotLine(std::string& out, const MagicField& field, int slot);

// Reads the numbers of a slot line as it arrives in pieces: only the number
// being read is kept, so a line of any length costs nothing. A number is a
// run of at most three characters other than a space, read by the rules of
// atoi; the line is bad when it ends before a character follows the 32nd.
struct SlotLineScan {
  static constexpr std::size_t kTokenMaxLength = 3;  // read at most this long

  SlotNumbers numbers{};
  std::size_t count = 0;  // numbers taken so far
  std::array<char, kTokenMaxLength> token{};
  std::size_t tokenLength = 0;  // characters of the number being read
  // Whether every number taken is a sign and digits, as the save writes
  // them: random bytes read as numbers too, but seldom as these.
  bool asWritten = true;
};

// Feeds the next piece of the line (never its line end) to the scan.
void feedSlotLine(SlotLineScan& scan, std::string_view piece);

// Whether all 32 numbers are taken: the rest of the line changes nothing.
bool slotLineComplete(const SlotLineScan& scan);

// Once the whole line was fed (without its line end): its numbers, or
// nullopt when the line is bad.
std::optional<SlotNumbers> finishSlotLine(const SlotLineScan& scan);

// Whether any of the slots' lines of a whole file reads as a slot line
// that the save wrote: whether a file taken in looks like magicfield.dat.
bool holdsWrittenSlotLine(std::string_view file);

// Whether a whole file holds every slot's line, each of them empty: the
// starter file, not one a player has saved into.
bool holdsOnlyEmptySlots(std::string_view file);
