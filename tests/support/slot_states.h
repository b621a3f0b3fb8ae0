// The slot files the store's tests save into and what they hold after each
// save, and the one check they all make of what lies on disk, whatever
// stopped a save: every line the player had is whole in one of the files.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "magic/field.h"
#include "storage/file_layout.h"

// Two more lists for the saves to write, besides someMagics().
extern const MagicField kSecondList;
extern const MagicField kNextList;

// A tail of one short line, so that every file fits in a few sectors, or
// one so long (150 KiB) that copying the file takes several reads and
// writes of many sectors; neither has its last line end.
extern const std::string kShortTail;
extern const std::string kLongTail;

// What magicfield.dat holds: a header, the eight slots and a tail, whose
// last line lacks its line end until a save gives it one.
struct SlotState {
  std::array<MagicField, kSlotCount> slots{};
  const std::string* tail = &kShortTail;
  bool lastLineEnded = false;

  std::string text() const;
  // Its lines, each with its line end: what a copy of it holds.
  std::string lines() const;
  // What the file holds once `field` is saved into `slot`.
  SlotState saved(int slot, const MagicField& field) const;
};

// Whether every line the player had is whole on disk during the save from
// `old` to `saved`: magicfield.dat holds the old lines (as they were, or
// each with its line end) or the saved ones, or tempfiled.tmp the old lines.
bool holdsEveryLine(const std::optional<std::string>& slotFile,
                    const std::optional<std::string>& copy, const SlotState& old,
                    const SlotState& saved);
