/*
 * Runs the save dialogue: it checks that the slot file opens before asking anything, and stores
 * only after a slot and a Yes.
 */
#include "slot_io/output_slot.h"

#include "slot_io/slot_dialogue.h"
#include "slot_io/slot_messages.h"
#include "storage/save.h"

namespace {

const SlotDialogueTexts kOutputTexts = {
    "書き込むスロットを指定してください : ",
    "書き込みを中止します",
    "に書き込みます(V:Viewで書き込む魔法を確認できます)\n",
};

}  // namespace

bool outputSlot(Console& console, const MagicField& field) {
  if (!slotFileOpens()) {
    write(console, problemText(SlotProblem::kFileUnopenable));
    return false;
  }

  const std::optional<int> slot = askSlot(console, kOutputTexts);
  if (slot && confirmSlot(console, kOutputTexts, *slot, field)) {
    write(console, storeOutcomeText(storeSlot(*slot, field)));
  }
  // Also true after a failed store, whose text is already written.
  return true;
}
