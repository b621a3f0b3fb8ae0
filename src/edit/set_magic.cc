/*
 * Runs two nested prompts: setMagic takes a place from askPlace, passes it to askMagic, and starts
 * over until askPlace returns nothing. The field is written at one point only, after a Yes, so the
 * other ways back to the place prompt leave it unchanged.
 */
#include "edit/set_magic.h"

#include <optional>

#include "console/answer.h"

namespace {

bool isPlaceNumber(int number) { return number >= 1 && number <= kPlaceCount; }

bool isAssignable(int number) { return number == kClearPlace || isMagic(number); }

// The place prompt: the chosen place (1 to 32), or nullopt when the
// dialogue ends.
std::optional<int> askPlace(Console& console) {
  for (;;) {
    writeLine(console, "魔法欄の指定( E:End )\nHelpで番号と対応する魔法欄を確認できます");
    write(console, "place : ");
    const Word word = readWord(console);
    const char letter = answerLetter(word.first);
    if (letter == 'H') {
      write(console, placeHelpText());
    } else if (word.first == kLeaveAnswer) {
      writeLine(console, "");
      return std::nullopt;
    } else if (letter == 'E') {
      writeLine(console, "所持魔法の設定を終了します\n");
      return std::nullopt;
    } else if (isPlaceNumber(word.number)) {
      return word.number;
    } else {
      writeLine(console, "\n1～32の間の数値で指定してください");
    }
  }
}

// The question before a place is set; `.` goes back to the magic prompt.
Reply askConfirmation(Console& console, int place, int magic) {
  write(console, "\n魔法欄：");
  writeNumber(console, place);
  write(console, "番目　魔法：");
  write(console, magicName(magic));
  writeLine(console, "　をセットします");
  return askYesNo(console, {.prompt = "よろしいですか？(Yes/No) : ", .promptAgain = false});
}

// The magic prompt for one place; returns when the user goes back to the
// place prompt, after a set, a cancel or `.`.
void askMagic(Console& console, MagicField& field, int place) {
  for (;;) {
    writeLine(console,
              "\nセットする魔法の指定( -1:クリア )\nHelpで魔法と対応する番号を確認できます");
    write(console, "number : ");
    const Word word = readWord(console);
    if (answerLetter(word.first) == 'H') {
      write(console, magicHelpText(MagicHelpForm::kPlaceAssignment, console.encoding));
      continue;
    }
    if (word.first == kLeaveAnswer) {
      writeLine(console, "");
      return;
    }
    const int magic = word.number;
    // kEmptyPlace is exempt because several places may hold it at once; whether it may be typed is
    // left to isAssignable below.
    if (magic != kEmptyPlace && findHeldPlace(field, magic).has_value()) {
      writeLine(console,
                "その魔法は既にセットされています\n同じ魔法を複数セットすることはできません");
      continue;
    }
    if (!isAssignable(magic)) {
      writeLine(console, "1～50の間の数値(or -1)を入力してください");
      continue;
    }
    switch (askConfirmation(console, place, magic)) {
      case Reply::kYes:
        // Places count from 1 and the array from 0, so place 32 goes to index 31. The typed -1 is
        // not stored as such: it becomes kEmptyPlace here.
        field[static_cast<std::size_t>(place - 1)] = magic == kClearPlace ? kEmptyPlace : magic;
        writeLine(console, "セットしました\n");
        return;
      case Reply::kNo:
        writeLine(console, "キャンセルします\n");
        return;
      case Reply::kLeave:
      // Leaves the switch, not the loop: the magic is asked for again with the same place, and
      // nothing has been stored.
      case Reply::kOther:
        break;
    }
  }
}

}  // namespace

// The condition tests whether a place came back, not its value; when askMagic returns, stored or
// not, the next place is asked for.
void setMagic(Console& console, MagicField& field) {
  while (const std::optional<int> place = askPlace(console)) askMagic(console, field, *place);
}
