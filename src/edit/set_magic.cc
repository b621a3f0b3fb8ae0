#include "edit/set_magic.h"

#include <optional>

#include "console/answer.h"
#include "console/output.h"

namespace {

bool isPlaceNumber(int number) { return number >= 1 && number <= kPlaceCount; }

bool isAssignable(int number) {
  return number == kClearPlace || (number >= kFirstMagic && number <= kLastMagic);
}

// The place prompt: the chosen place (1 to 32), or nullopt when the
// dialogue ends.
std::optional<int> askPlace() {
  for (;;) {
    writeLine("魔法欄の指定( E:End )\nHelpで番号と対応する魔法欄を確認できます");
    writeText("place : ");
    const Word word = readWord();
    const char letter = answerLetter(word.first);
    if (letter == 'H') {
      printPlaceHelp();
    } else if (word.first == kLeaveAnswer) {
      writeLineEnd();
      return std::nullopt;
    } else if (letter == 'E') {
      writeLine("所持魔法の設定を終了します\n");
      return std::nullopt;
    } else if (isPlaceNumber(word.number)) {
      return word.number;
    } else {
      writeLine("\n1～32の間の数値で指定してください");
    }
  }
}

enum class Decision { kSet, kCancel, kBack };

Decision askConfirmation(int place, int magic) {
  writeText("\n魔法欄：");
  writeNumber(place);
  writeText("番目　魔法：");
  writeText(magicName(magic));
  writeLine("　をセットします");
  writeText("よろしいですか？(Yes/No) : ");
  for (;;) {
    const char answer = readAnswer();
    if (answerLetter(answer) == 'Y') return Decision::kSet;
    if (answerLetter(answer) == 'N') return Decision::kCancel;
    if (answer == kLeaveAnswer) return Decision::kBack;
    writeLine("Yes,Noのいずれかを入力してください");
  }
}

// The magic prompt for one place; returns when the user goes back to the
// place prompt, after a set, a cancel or `.`.
void askMagic(MagicField& field, int place) {
  for (;;) {
    writeLine("\nセットする魔法の指定( -1:クリア )\nHelpで魔法と対応する番号を確認できます");
    writeText("number : ");
    const Word word = readWord();
    if (answerLetter(word.first) == 'H') {
      printMagicHelp(MagicHelpForm::kPlaceAssignment);
      continue;
    }
    if (word.first == kLeaveAnswer) {
      writeLineEnd();
      return;
    }
    const int magic = word.number;
    if (magic != kEmptyPlace && findHeldPlace(field, magic).has_value()) {
      writeLine("その魔法は既にセットされています\n同じ魔法を複数セットすることはできません");
      continue;
    }
    if (!isAssignable(magic)) {
      writeLine("1～50の間の数値(or -1)を入力してください");
      continue;
    }
    switch (askConfirmation(place, magic)) {
      case Decision::kSet:
        field[static_cast<std::size_t>(place - 1)] = magic == kClearPlace ? kEmptyPlace : magic;
        writeLine("セットしました\n");
        return;
      case Decision::kCancel:
        writeLine("キャンセルします\n");
        return;
      case Decision::kBack:
        break;
    }
  }
}

}  // namespace

void setMagic(MagicField& field) {
  while (const std::optional<int> place = askPlace()) askMagic(field, *place);
}
