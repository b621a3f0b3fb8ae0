#include "magic/field.h"

#include <string>

#include "console/output.h"

namespace {

constexpr int kBlockColumns = kPageCount / 2;  // pages side by side in a block
constexpr std::string_view kIndent = "    ";

int placeIndex(int block, int column, int row) {
  const int page = 2 * column + block;  // 0-based: top block odd pages, bottom even
  return page * kPagePlaceCount + row;
}

void writeGridBlock(const MagicField& field, int block, std::string_view header) {
  writeLine(header);
  for (int row = 0; row < kPagePlaceCount; ++row) {
    writeText(kIndent);
    for (int column = 0; column < kBlockColumns; ++column) {
      writeText(column == 0 ? "| " : " |  | ");
      printMagicName(field[static_cast<std::size_t>(placeIndex(block, column, row))]);
    }
    writeLine(row + 1 == kPagePlaceCount ? " |\n" : " |");
  }
}

void writeHelpBlock(int block, std::string_view header) {
  writeLine(header);
  for (int row = 0; row < kPagePlaceCount; ++row) {
    std::string line(kIndent);
    for (int column = 0; column < kBlockColumns; ++column) {
      const int place = placeIndex(block, column, row) + 1;
      if (column > 0) line += "  ";
      line += "|   ";
      line += static_cast<char>('0' + place / 10);
      line += static_cast<char>('0' + place % 10);
      line += "   |";
    }
    if (row + 1 == kPagePlaceCount) line += '\n';
    writeLine(line);
  }
}

}  // namespace

std::optional<int> findHeldPlace(const MagicField& field, MagicId value) {
  for (int index = 0; index < kPlaceCount; ++index) {
    if (field[static_cast<std::size_t>(index)] == value) return index;
  }
  return std::nullopt;
}

void viewMagicField(const MagicField& field) {
  writeLine("                                   魔法一覧");
  writeGridBlock(field, 0,
                 "    |----page 1----|  |----page 3----|  |----page 5----|  |----page 7----|");
  writeGridBlock(field, 1,
                 "    |----page 2----|  |----page 4----|  |----page 6----|  |----page 8----|");
}

void printPlaceHelp() {
  writeLine("\n魔法をセットする場所を指定してください\n以下は場所と番号の対応です\n");
  writeHelpBlock(0, "    |-page 1-|  |-page 3-|  |-page 5-|  |-page 7-|");
  writeHelpBlock(1, "    |-page 2-|  |-page 4-|  |-page 6-|  |-page 8-|");
}
