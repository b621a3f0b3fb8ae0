#include "storage/save_slot.h"

#include "storage/slot_dialogue.h"
#include "storage/slot_file.h"
#include "storage/slot_messages.h"
#include "storage/store_slot.h"

namespace {

const SlotDialogueTexts kSaveTexts = {
    "書き込むスロットを指定してください : ",
    "書き込みを中止します",
    "に書き込みます(V:Viewで書き込む魔法を確認できます)\n",
};

}  // namespace

void outputSlot(Console& console, const MagicField& field) {
  // Only a check: the store opens the file again when the user has said Yes.
  FileHandle file = openForReading(kSlotFileName, Links::kFollow);
  if (!file.isOpen()) {
    writeSlotMessage(console, SlotMessage::kFileUnopenable);
    return;
  }
  closeFile(file);  // read only: nothing to lose when this close fails

  const std::optional<int> slot = askSlot(console, kSaveTexts);
  if (!slot || !confirmSlot(console, kSaveTexts, *slot, field)) return;
  const StoreOutcome outcome = storeSlot(*slot, field);
  if (outcome.problem) writeSlotMessage(console, *outcome.problem);
  if (outcome.stored) writeSlotMessage(console, SlotMessage::kSaved);
  if (outcome.oneWayFolder) writeSlotMessage(console, SlotMessage::kOneWayFolder);
}
