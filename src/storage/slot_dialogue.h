// What the load and the save dialogues have in common: the slot prompt,
// the Yes/No question with its View answer, and the messages both write.
#pragma once

#include <optional>
#include <string_view>

#include "magic/field.h"

// The texts in which the two dialogues differ.
struct SlotDialogueTexts {
  std::string_view slotPrompt;   // asks for the slot, ends in " : "
  std::string_view stopMessage;  // for E at the slot prompt
  std::string_view question;     // follows "スロット" and the slot number
};

// Asks for a slot until one of 1 to 8 is given; nullopt when the user steps
// out with `.` (silently) or stops with E (with the stop message).
std::optional<int> askSlot(const SlotDialogueTexts& texts);

enum class Confirmation { kYes, kNo, kLeave };

// Asks whether to go on with the slot, showing `shown` for V and asking
// again after V or an answer that is no Yes or No. A No is answered with
// the cancel message; Yes and `.` write nothing.
Confirmation confirmSlot(const SlotDialogueTexts& texts, int slot, const MagicField& shown);

// magicfield.dat cannot be opened: the message both dialogues give before
// asking anything.
void reportSlotFileUnopenable();

// magicfield.dat was opened but reading it failed.
void reportSlotFileUnreadable();

// Another program kept magicfield.dat locked for longer than either dialogue
// waits.
void reportSlotFileBusy();

// A tempfiled.tmp that differs from magicfield.dat: the save refuses to go
// on, the load says so and goes on.
void reportInterruptedSave();
