/*
 * Puts the questions a load or a save asks at the console, and words the file errors they share.
 * Both questions loop until they get an answer they accept, then return it for the caller to act
 * on. confirmSlot prints its slot unchecked, so the range rests on askSlot.
 */
#include "storage/slot_dialogue.h"

#include "console/answer.h"
#include "console/number.h"
#include "console/output.h"
#include "storage/slot_line.h"

namespace {

bool isSlotNumber(int number) { return number >= 1 && number <= kSlotCount; }

}  // namespace

std::optional<int> askSlot(const SlotDialogueTexts& texts) {
  for (;;) {
    writeText(texts.slotPrompt);
    const char answer = readAnswer();
    if (answer == kLeaveAnswer) return std::nullopt;
    if (answerLetter(answer) == 'E') {
      writeLine(texts.stopMessage);
      return std::nullopt;
    }
    // A number of 0 or 9 fails the range check, so the hint is written and the prompt comes round
    // again.
    const int slot = oneCharacterNumber(answer);
    if (isSlotNumber(slot)) return slot;
    writeLine("1～8の間の数値を入力してください");
  }
}

Confirmation confirmSlot(const SlotDialogueTexts& texts, int slot, const MagicField& shown) {
  for (;;) {
    writeText("スロット");
    writeNumber(slot);
    writeText(texts.question);
    writeText("よろしいですか？ (y/n) : ");
    const char answer = readAnswer();
    const char letter = answerLetter(answer);
    if (answer == kLeaveAnswer) return Confirmation::kLeave;
    if (letter == 'Y') return Confirmation::kYes;
    if (letter == 'N') {
      writeText("キャンセルします\n");
      return Confirmation::kNo;
    }
    if (letter == 'V') {
      // No return here: the question is put again after the list, so viewing never counts as a
      // Yes.
      viewMagicField(shown);
    } else {
      writeText("Yes,Noのいずれかを入力してください\n");
    }
  }
}

void reportSlotFileUnopenable() { writeLine("magicfield.datが開けません Error01"); }

void reportSlotFileUnreadable() { writeText("magicfield.datが読み込めません Error06\n"); }

void reportSlotFileBusy() { writeText("magicfield.datは他のプログラムが使用中です Error09\n"); }

// Only writes the message; stopping or going on is left to the caller.
void reportInterruptedSave() {
  writeText(
      "tempfiled.tmpが残っています Error08\n"
      "前回の書き込みが中断されたようです。確認して不要ならtempfiled.tmpを削除してください\n");
}
