#include "simulation/battle_turn.h"

#include <cstddef>
#include <cstdlib>

#include "console/answer.h"
#include "console/output.h"

namespace {

constexpr char kNextTurnAnswer = '\n';

enum class Decision { kNextTurn, kStop };

void reportSelection(const MagicField& field, int index) {
  writeText("魔法欄");
  writeNumber(index + 1);
  writeText("番目の「");
  printMagicName(field[static_cast<std::size_t>(index)]);
  writeLine("」が選択されました\n");
  writeText("終了する場合はEndを、続ける場合はエンターキーを押してください...   ");
}

// Reads single characters until one decides; Enter alone means another turn.
Decision awaitDecision() {
  for (;;) {
    const char answer = readRawCharacter();
    if (answer == kNextTurnAnswer) return Decision::kNextTurn;
    if (answerLetter(answer) == 'E') {
      writeLine("戦闘のシミュレート終了\n");
      return Decision::kStop;
    }
    if (answer == kLeaveAnswer) return Decision::kStop;
    writeText("未定義の文字入力です\nエンターキーかEndを入力してください...   ");
  }
}

}  // namespace

std::optional<int> selectPlace(const MagicField& field, int start) {
  for (int step = 0; step < kPlaceCount; ++step) {
    const int index = (start + step) % kPlaceCount;
    if (isCastable(field[static_cast<std::size_t>(index)])) return index;
  }
  return std::nullopt;
}

// rand() is never negative, so the remainder is a valid index. It is never
// seeded: every run draws the same turns, which keeps sessions replayable.
int drawStartIndex() { return std::rand() % kPlaceCount; }

void simulateBattleTurn(const MagicField& field) {
  for (;;) {
    const std::optional<int> index = selectPlace(field, drawStartIndex());
    if (!index) {
      // Every later turn would be a normal attack too, so there is no wait.
      writeLine("使用できる魔法がありません\n通常攻撃が選択されました\n");
      return;
    }
    reportSelection(field, *index);
    if (awaitDecision() == Decision::kStop) return;
  }
}
