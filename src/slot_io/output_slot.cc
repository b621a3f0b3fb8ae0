#include "slot_io/output_slot.h"

#include "slot_io/slot_dialogue.h"
#include "storage/slot_messages.h"
#include "storage/store_slot.h"

namespace {

const SlotDialogueTexts kOutputTexts = {
    "書き込むスロットを指定してください : ",
    "書き込みを中止します",
    "に書き込みます(V:Viewで書き込む魔法を確認できます)\n",
};

}  // namespace

void outputSlot(Console& console, const MagicField& field) {
  if (!slotFileOpens()) {
    writeSlotMessage(console, SlotMessage::kFileUnopenable);
    return;
  }

  const std::optional<int> slot = askSlot(console, kOutputTexts);
  if (!slot || !confirmSlot(console, kOutputTexts, *slot, field)) return;
  const StoreOutcome outcome = storeSlot(*slot, field);
  if (outcome.problem) writeSlotMessage(console, *outcome.problem);
  if (outcome.stored) writeSlotMessage(console, SlotMessage::kSaved);
  if (outcome.oneWayFolder) writeSlotMessage(console, SlotMessage::kOneWayFolder);
}
