/*
 * Models a slot file before and after a save, and compares what is found on disk with those texts.
 */
#include "slot_states.h"

#include "magic_lists.h"
#include "storage/slot_line.h"

const MagicField kSecondList = fieldWith({{2, 3}, {31, 44}});
const MagicField kNextList = fieldWith({{16, 21}});

const std::string kShortTail = "the last line";
// That is 153600 bytes of one letter, a line end, then a short unended line.
const std::string kLongTail = std::string(std::size_t{150} << 10, 'z') + "\nno line end";

std::string SlotState::text() const {
  std::string file = "header\n";
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    writeSlotLine(file, slots[static_cast<std::size_t>(slot - 1)], slot);
  }
  return file + *tail + (lastLineEnded ? "\n" : "");
}

std::string SlotState::lines() const {
  // Works on a copy, so the state itself keeps its unended last line.
  SlotState ended = *this;
  ended.lastLineEnded = true;
  return ended.text();
}

SlotState SlotState::saved(int slot, const MagicField& field) const {
  SlotState next = *this;
  next.slots[static_cast<std::size_t>(slot - 1)] = field;
  next.lastLineEnded = true;
  return next;
}

bool holdsEveryLine(const std::optional<std::string>& slotFile,
                    const std::optional<std::string>& copy, const SlotState& old,
                    const SlotState& saved) {
  // A missing file is nullopt, which equals none of these texts, so the other file must then hold
  // the lines.
  return slotFile == old.text() || slotFile == old.lines() || slotFile == saved.text() ||
         copy == old.lines();
}
