/*
 * Writes the odds of a list as text in two parts. The first is the table of castable places, or a
 * single line when there are none; the second lists the held values that are neither empty nor
 * castable.
 */
#include "simulation/odds_view.h"

#include <cstddef>
#include <string_view>

#include "simulation/chance_table.h"
#include "simulation/use_probability.h"
#include "text/encoding.h"
#include "text/number.h"

namespace {

constexpr std::string_view kNormalAttackLine =
    "使用できる魔法がないので、毎ターン通常攻撃が選択されます";
constexpr std::string_view kNotCastableHeading = "セリュカが使用できない値";

void appendChanceLine(std::string& text, const MagicField& field, int index,
                      ConsoleEncoding encoding) {
  // The run before a place is the stretch of starts that scan on to it. A run of 3 gives 4 starts,
  // those 3 and the place itself, so 4 of the 32 blocks.
  const int runCount = countRunBefore(field, index);
  appendPlaceCell(text, index, encoding);
  // The display name comes already padded, so unlike the heading it needs no appendLeft for the
  // next column to line up.
  text += displayName(field[static_cast<std::size_t>(index)], encoding);
  text += kGap;
  appendChanceCell(text, doubleText(useProbability(runCount)), encoding);
  text += startsBar(runCount + 1);  // the start places that pick this one
  text += '\n';
}

// A display name is padded to 12 columns; at the end of a line that would
// leave spaces nobody sees.
void appendWithoutTrailingSpaces(std::string& text, std::string_view cell) {
  while (!cell.empty() && cell.back() == ' ') cell.remove_suffix(1);
  text += cell;
}

void appendNotCastable(std::string& text, const MagicField& field, ConsoleEncoding encoding) {
  bool headed = false;
  for (int index = 0; index < kPlaceCount; ++index) {
    const MagicId value = field[static_cast<std::size_t>(index)];
    if (value == kEmptyPlace || isCastable(value)) continue;
    // The heading waits for the first such value, so that a list without one gets no heading.
    if (!headed) {
      text += kIndent;
      text += kNotCastableHeading;
      text += '\n';
      headed = true;
    }
    appendPlaceCell(text, index, encoding);
    appendWithoutTrailingSpaces(text, displayName(value, encoding));
    text += '\n';
  }
}

bool anyCastable(const MagicField& field) {
  for (const MagicId value : field) {
    if (isCastable(value)) return true;
  }
  return false;
}

}  // namespace

std::string oddsText(const MagicField& field, ConsoleEncoding encoding) {
  std::string text;
  if (anyCastable(field)) {
    appendChanceHeading(text, {kUseChanceHeading}, encoding);
    for (int index = 0; index < kPlaceCount; ++index) {
      if (isCastable(field[static_cast<std::size_t>(index)])) {
        appendChanceLine(text, field, index, encoding);
      }
    }
  } else {
    text += kIndent;
    text += kNormalAttackLine;
    text += '\n';
  }
  // This stands outside the branch because a list with nothing castable can still hold such
  // values.
  appendNotCastable(text, field, encoding);
  return text;
}
