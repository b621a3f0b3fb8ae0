// The slot files the storage tests save into and what they hold after
// each save, and what a save tells the player.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <utility>

#include "magic/field.h"
#include "storage/slot_line.h"
#include "storage/slot_messages.h"
#include "storage/store_slot.h"

inline MagicField listWith(std::initializer_list<std::pair<int, MagicId>> places) {
  MagicField field{};
  for (const auto& [place, magic] : places) field[static_cast<std::size_t>(place - 1)] = magic;
  return field;
}

// The lists the saves write, and the one the next start saves.
inline const MagicField kFirstList = listWith({{1, 10}, {5, 7}, {32, 50}});
inline const MagicField kSecondList = listWith({{2, 3}, {31, 44}});
inline const MagicField kNextList = listWith({{16, 21}});

// What magicfield.dat holds: a header, the eight slots and a tail, whose
// last line lacks its line end until a save gives it one.
struct SlotState {
  std::array<MagicField, kSlotCount> slots{};
  const std::string* tail = nullptr;
  bool lastLineEnded = false;

  std::string text() const {
    std::string file = "header\n";
    for (int slot = 1; slot <= kSlotCount; ++slot) {
      writeSlotLine(file, slots[static_cast<std::size_t>(slot - 1)], slot);
    }
    return file + *tail + (lastLineEnded ? "\n" : "");
  }
  // Its lines, each with its line end: what a copy of it holds.
  std::string lines() const {
    SlotState ended = *this;
    ended.lastLineEnded = true;
    return ended.text();
  }
  SlotState saved(int slot, const MagicField& field) const {
    SlotState next = *this;
    next.slots[static_cast<std::size_t>(slot - 1)] = field;
    next.lastLineEnded = true;
    return next;
  }
};

// What the save dialogue says of the outcome.
inline std::string said(const StoreOutcome& outcome) {
  std::string text;
  if (outcome.problem) text += slotMessageText(*outcome.problem);
  if (outcome.stored) text += slotMessageText(SlotMessage::kSaved);
  return text;
}
