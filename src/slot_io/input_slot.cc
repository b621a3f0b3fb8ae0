#include "slot_io/input_slot.h"

#include "slot_io/slot_dialogue.h"
#include "slot_io/slot_messages.h"
#include "storage/load.h"

namespace {

const SlotDialogueTexts kInputTexts = {
    "読み込むスロットを指定してください : ",
    "読み込みを中止します",
    "を読み込みます(V:Viewで読み込む魔法を確認できます)\n",
};

// Asks whether to load the slot's list, and on Yes replaces the whole list.
void offerSlot(Console& console, const StoredSlot& stored, MagicField& field) {
  if (!confirmSlot(console, kInputTexts, stored.slot, stored.field)) return;
  write(console, kLoadedText);
  field = stored.field;
}

}  // namespace

bool inputSlot(Console& console, MagicField& field) {
  // Opened before the slot is asked for, and kept open until the dialogue
  // ends.
  const LoadingFile loading = openForLoading();
  if (loading.problem) {
    write(console, problemText(*loading.problem));
    return *loading.problem != SlotProblem::kFileUnopenable;
  }
  // It may hold the only whole copy of a slot that the file lacks.
  if (loading.interruptedSave) write(console, problemText(SlotProblem::kInterruptedSave));
  const std::optional<int> slot = askSlot(console, kInputTexts);
  if (!slot) return true;
  const LoadedSlot loaded = readStoredSlot(loading, *slot);
  if (loaded.problem) {
    write(console, problemText(*loaded.problem));
    return true;
  }
  switch (loaded.stored.read) {
    case SlotRead::kNumbers:
      offerSlot(console, loaded.stored, field);
      break;
    case SlotRead::kBadLine:
      write(console, kBadFormatText);
      break;
    case SlotRead::kMissing:  // a short file: nothing to load, nothing said
      break;
  }
  return true;
}
