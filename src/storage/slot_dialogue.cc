#include "storage/slot_dialogue.h"

#include <cctype>

#include "console/answer.h"
#include "console/number.h"
#include "console/output.h"
#include "storage/slot_line.h"

namespace {

constexpr char kLeaveAnswer = '.';

// The letter in either case; `upper` is the upper case one.
bool isLetter(char answer, char upper) {
  return std::toupper(static_cast<unsigned char>(answer)) == upper;
}

bool isSlotNumber(int number) { return number >= 1 && number <= kSlotCount; }

}  // namespace

std::optional<int> askSlot(const SlotDialogueTexts& texts) {
  for (;;) {
    writeText(texts.slotPrompt);
    const char answer = readAnswer();
    if (answer == kLeaveAnswer) return std::nullopt;
    if (isLetter(answer, 'E')) {
      writeLine(texts.stopMessage);
      return std::nullopt;
    }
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
    if (answer == kLeaveAnswer) return Confirmation::kLeave;
    if (isLetter(answer, 'Y')) return Confirmation::kYes;
    if (isLetter(answer, 'N')) {
      writeText("キャンセルします\n");
      return Confirmation::kNo;
    }
    if (isLetter(answer, 'V')) {
      viewMagicField(shown);
    } else {
      writeText("Yes,Noのいずれかを入力してください\n");
    }
  }
}

void reportSlotFileUnopenable() { writeLine("magicfield.datが開けません Error01"); }

void reportSlotFileUnreadable() { writeText("magicfield.datが読み込めません Error06\n"); }
