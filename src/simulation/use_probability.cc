#include "simulation/use_probability.h"

#include <cstddef>

#include "console/answer.h"
#include "console/output.h"

namespace {

constexpr double kStartChance = 1.0 / kPlaceCount;  // 0.03125, exact
constexpr double kPercent = 100.0;

bool isMagicNumber(int number) { return number >= kFirstMagic && number <= kLastMagic; }

// Answers one asked magic: its probability and true, or a refusal and false
// so that the question is asked again.
bool answerMagic(const MagicField& field, int magic) {
  if (!isMagicNumber(magic)) {
    writeLine("\n1～50の間の数値で指定してください");
    return false;
  }
  // Refused before the list is searched: the answer is the same held or not.
  if (!isCastable(magic)) {
    writeLine("指定された魔法はセリュカで使用できません");
    return false;
  }
  const std::optional<int> held = findHeldPlace(field, magic);
  if (!held) {
    writeLine("その魔法は所持していません");
    return false;
  }
  writeText("\n「");
  printMagicName(magic);
  writeText("」の使用確率は ");
  writeDouble(useProbability(countRunBefore(field, *held)));
  writeLine("% です\n");
  return true;
}

}  // namespace

int countRunBefore(const MagicField& field, int held) {
  int count = 0;
  for (int back = 1; back < kPlaceCount; ++back) {
    const int index = (held - back + kPlaceCount) % kPlaceCount;
    if (isCastable(field[static_cast<std::size_t>(index)])) break;
    ++count;
  }
  return count;
}

// Multiplied in this order; every result is a multiple of 3.125 and exact.
double useProbability(int runCount) { return (runCount + 1) * kStartChance * kPercent; }

void showUseProbability(const MagicField& field) {
  for (;;) {
    writeLine("\n使用確率を求める魔法の指定( E:End )\nHelpで魔法と対応する番号を確認できます");
    writeText("number : ");
    const Word word = readWord();
    const char letter = answerLetter(word.first);
    if (letter == 'H') {
      printMagicHelp(MagicHelpForm::kUseProbability);
    } else if (letter == 'E') {
      writeLine("使用確率の表示を終了します\n");
      return;
    } else if (word.first == kLeaveAnswer) {
      writeLineEnd();
      return;
    } else if (answerMagic(field, word.number)) {
      return;
    }
  }
}
