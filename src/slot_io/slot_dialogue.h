// What the load and the save dialogues have in common: the slot prompt and
// the Yes/No question with its View answer.
#pragma once

#include <optional>
#include <string_view>

#include "console/console.h"
#include "magic/field.h"

// The texts in which the two dialogues differ.
struct SlotDialogueTexts {
  std::string_view slotPrompt;   // asks for the slot, ends in " : "
  std::string_view stopMessage;  // for E at the slot prompt
  std::string_view question;     // follows "スロット" and the slot number
};

// Asks for a slot until one of 1 to 8 is given; nullopt when the user steps
// out with `.` (silently) or stops with E (with the stop message).
std::optional<int> askSlot(Console& console, const SlotDialogueTexts& texts);

// Whether to go on with the slot: true for Yes. V shows `shown` and asks
// again; No is answered with the cancel message, `.` steps out silently.
bool confirmSlot(Console& console, const SlotDialogueTexts& texts, int slot,
                 const MagicField& shown);
