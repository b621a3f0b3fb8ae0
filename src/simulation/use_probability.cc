#include "simulation/use_probability.h"

#include <cstddef>

#include "console/answer.h"

namespace {

constexpr double kStartChance = 1.0 / kPlaceCount;  // 0.03125, exact
constexpr double kPercent = 100.0;

// Answers one asked magic: its probability and true, or a refusal and false
// so that the question is asked again.
bool answerMagic(Console& console, const MagicField& field, int magic) {
  if (!isMagic(magic)) {
    writeLine(console, "\n1～50の間の数値で指定してください");
    return false;
  }
  // Refused before the list is searched: the answer is the same held or not.
  if (!isCastable(magic)) {
    writeLine(console, "指定された魔法はセリュカで使用できません");
    return false;
  }
  const std::optional<int> held = findHeldPlace(field, magic);
  if (!held) {
    writeLine(console, "その魔法は所持していません");
    return false;
  }
  write(console, "\n「");
  write(console, displayName(magic, console.encoding));
  write(console, "」の使用確率は ");
  writeDouble(console, useProbability(countRunBefore(field, *held)));
  writeLine(console, "% です\n");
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

void showUseProbability(Console& console, const MagicField& field) {
  for (;;) {
    writeLine(console,
              "\n使用確率を求める魔法の指定( E:End )\nHelpで魔法と対応する番号を確認できます");
    write(console, "number : ");
    const Word word = readWord(console);
    const char letter = answerLetter(word.first);
    if (letter == 'H') {
      write(console, magicHelpText(MagicHelpForm::kUseProbability, console.encoding));
    } else if (letter == 'E') {
      writeLine(console, "使用確率の表示を終了します\n");
      return;
    } else if (word.first == kLeaveAnswer) {
      writeLine(console, "");
      return;
    } else if (answerMagic(console, field, word.number)) {
      return;
    }
  }
}
