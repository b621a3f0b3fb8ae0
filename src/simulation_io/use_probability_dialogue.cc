#include "simulation_io/use_probability_dialogue.h"

#include <optional>

#include "console/answer.h"
#include "simulation/use_probability.h"

namespace {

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
