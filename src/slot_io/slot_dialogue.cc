/*
 * Asks for a slot, then for a Yes or No, each in a loop that ends only on an answer that decides.
 * The caller passes the same texts to both and hands the slot from askSlot to confirmSlot. Nothing
 * is kept between calls, and the caller does the loading or storing itself.
 */
#include "slot_io/slot_dialogue.h"

#include <string>

#include "console/answer.h"
#include "storage/file_layout.h"
#include "text/number.h"

namespace {

constexpr char kViewLetter = 'V';

bool isSlotNumber(int number) { return number >= 1 && number <= kSlotCount; }

}  // namespace

std::optional<int> askSlot(Console& console, const SlotDialogueTexts& texts) {
  for (;;) {
    write(console, texts.slotPrompt);
    const char answer = readAnswer(console);
    if (answer == kLeaveAnswer) return std::nullopt;
    if (answerLetter(answer) == 'E') {
      writeLine(console, texts.stopMessage);
      return std::nullopt;
    }
    const int slot = oneCharacterNumber(answer);
    // Anything else, such as 0 or 9, gets the message and the prompt again.
    if (isSlotNumber(slot)) return slot;
    writeLine(console, "1～8の間の数値を入力してください");
  }
}

bool confirmSlot(Console& console, const SlotDialogueTexts& texts, int slot,
                 const MagicField& shown) {
  // The whole question is asked again after a refused answer and after V.
  const std::string question =
      "スロット" + std::to_string(slot) + std::string(texts.question) + "よろしいですか？ (y/n) : ";
  for (;;) {
    switch (
        askYesNo(console, {.prompt = question, .promptAgain = true, .otherLetter = kViewLetter})) {
      case Reply::kYes:
        return true;
      case Reply::kNo:
        writeLine(console, "キャンセルします");
        return false;
      case Reply::kLeave:
        return false;
      case Reply::kOther:
        write(console, fieldGridText(shown, console.encoding));
        // Leaves the switch but not the loop, so the question follows the grid.
        break;
    }
  }
}
