#include "simulation_io/battle_turn_dialogue.h"

#include <cstddef>
#include <cstdlib>
#include <optional>

#include "console/answer.h"
#include "simulation/battle_turn.h"

namespace {

constexpr char kNextTurnAnswer = '\n';

enum class Decision { kNextTurn, kStop };

void reportSelection(Console& console, const MagicField& field, int index) {
  write(console, "魔法欄");
  writeNumber(console, index + 1);
  write(console, "番目の「");
  write(console, displayName(field[static_cast<std::size_t>(index)], console.encoding));
  writeLine(console, "」が選択されました\n");
  write(console, "終了する場合はEndを、続ける場合はエンターキーを押してください...   ");
}

// Reads single characters until one decides; Enter alone means another turn.
Decision awaitDecision(Console& console) {
  for (;;) {
    const char answer = readRawCharacter(console);
    if (answer == kNextTurnAnswer) return Decision::kNextTurn;
    if (answerLetter(answer) == 'E') {
      writeLine(console, "戦闘のシミュレート終了\n");
      return Decision::kStop;
    }
    if (answer == kLeaveAnswer) return Decision::kStop;
    write(console, "未定義の文字入力です\nエンターキーかEndを入力してください...   ");
  }
}

// rand() is never negative, so the remainder is a valid index. It is never
// seeded: every run draws the same turns, which keeps sessions replayable.
int drawStartIndex() { return std::rand() % kPlaceCount; }

}  // namespace

void runBattleTurns(Console& console, const MagicField& field) {
  for (;;) {
    const std::optional<int> index = selectPlace(field, drawStartIndex());
    if (!index) {
      // Every later turn would be a normal attack too, so there is no wait.
      writeLine(console, "使用できる魔法がありません\n通常攻撃が選択されました\n");
      return;
    }
    reportSelection(console, field, *index);
    if (awaitDecision(console) == Decision::kStop) return;
  }
}
