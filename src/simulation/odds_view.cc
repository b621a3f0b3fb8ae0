#include "simulation/odds_view.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "simulation/columns.h"
#include "simulation/use_probability.h"
#include "text/encoding.h"
#include "text/number.h"

namespace {

constexpr std::string_view kIndent = "  ";
constexpr std::string_view kGap = "  ";
constexpr int kPlaceColumnWidth = 4;
constexpr int kChanceColumnWidth = 8;
// ASCII, so that a bar of all 32 starts still fits in 80 columns and reads
// the same in every encoding.
constexpr char kStartBlock = '#';

constexpr std::string_view kPlaceHeading = "場所";
constexpr std::string_view kMagicHeading = "魔法";
constexpr std::string_view kChanceHeading = "使用確率";
constexpr std::string_view kStartsHeading = "開始場所";
constexpr std::string_view kNormalAttackLine =
    "使用できる魔法がないので、毎ターン通常攻撃が選択されます";
constexpr std::string_view kNotCastableHeading = "セリュカが使用できない値";

void appendPlace(std::string& text, int index, ConsoleEncoding encoding) {
  text += kIndent;
  appendRight(text, placeNumberText(index + 1), kPlaceColumnWidth, encoding);
  text += kGap;
}

void appendHeading(std::string& text, ConsoleEncoding encoding) {
  text += kIndent;
  appendLeft(text, kPlaceHeading, kPlaceColumnWidth, encoding);
  text += kGap;
  appendLeft(text, kMagicHeading, kDisplayNameWidth, encoding);
  text += kGap;
  appendRight(text, kChanceHeading, kChanceColumnWidth, encoding);
  text += kGap;
  text += kStartsHeading;
  text += '\n';
}

void appendChanceLine(std::string& text, const MagicField& field, int index,
                      ConsoleEncoding encoding) {
  const int runCount = countRunBefore(field, index);
  appendPlace(text, index, encoding);
  text += displayName(field[static_cast<std::size_t>(index)], encoding);
  text += kGap;
  appendRight(text, doubleText(useProbability(runCount)) + "%", kChanceColumnWidth, encoding);
  text += kGap;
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
    if (!headed) {
      text += kIndent;
      text += kNotCastableHeading;
      text += '\n';
      headed = true;
    }
    appendPlace(text, index, encoding);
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

std::string startsBar(int starts) {
  return std::string(static_cast<std::size_t>(starts), kStartBlock);
}

std::string oddsText(const MagicField& field, ConsoleEncoding encoding) {
  std::string text;
  if (anyCastable(field)) {
    appendHeading(text, encoding);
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
  appendNotCastable(text, field, encoding);
  return text;
}
