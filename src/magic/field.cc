/*
 * Lays out the 32 places as text, once with the magics they hold and once with their numbers. Both
 * views print two blocks of four pages and take each cell's place from placeIndex, which keeps
 * them in step: a change to the layout there moves both. The headers are fixed texts and must be
 * changed along with it.
 */
#include "magic/field.h"

#include <string>

namespace {

constexpr int kBlockColumns = kPageCount / 2;  // pages side by side in a block
constexpr std::string_view kIndent = "    ";

// Block 0, column 1, row 0 is page 2 counted from 0, so index 8, which is place 9; block 1, column
// 0, row 0 is index 4, place 5.
int placeIndex(int block, int column, int row) {
  const int page = 2 * column + block;  // 0-based: top block odd pages, bottom even
  return page * kPagePlaceCount + row;
}

void appendGridBlock(std::string& text, const MagicField& field, int block, std::string_view header,
                     ConsoleEncoding encoding) {
  text += header;
  text += '\n';
  for (int row = 0; row < kPagePlaceCount; ++row) {
    text += kIndent;
    for (int column = 0; column < kBlockColumns; ++column) {
      // From the second column on, the separator closes the cell before it and opens the next; the
      // last cell is closed after the loop.
      text += column == 0 ? "| " : " |  | ";
      text +=
          displayName(field[static_cast<std::size_t>(placeIndex(block, column, row))], encoding);
    }
    // The extra line end makes the empty line after a block: the title plus two blocks of six
    // lines gives the grid's 13.
    text += row + 1 == kPagePlaceCount ? " |\n\n" : " |\n";
  }
}

void appendHelpBlock(std::string& text, int block, std::string_view header) {
  text += header;
  text += '\n';
  for (int row = 0; row < kPagePlaceCount; ++row) {
    text += kIndent;
    for (int column = 0; column < kBlockColumns; ++column) {
      const int place = placeIndex(block, column, row) + 1;
      if (column > 0) text += "  ";
      text += "|   ";
      text += placeNumberText(place);
      text += "   |";
    }
    text += row + 1 == kPagePlaceCount ? "\n\n" : "\n";
  }
}

}  // namespace

std::optional<int> findHeldPlace(const MagicField& field, MagicId value) {
  for (int index = 0; index < kPlaceCount; ++index) {
    if (field[static_cast<std::size_t>(index)] == value) return index;
  }
  return std::nullopt;
}

std::string fieldGridText(const MagicField& field, ConsoleEncoding encoding) {
  std::string text = "                                   魔法一覧\n";
  appendGridBlock(text, field, 0,
                  "    |----page 1----|  |----page 3----|  |----page 5----|  |----page 7----|",
                  encoding);
  appendGridBlock(text, field, 1,
                  "    |----page 2----|  |----page 4----|  |----page 6----|  |----page 8----|",
                  encoding);
  return text;
}

std::string placeHelpText() {
  std::string text = "\n魔法をセットする場所を指定してください\n以下は場所と番号の対応です\n\n";
  appendHelpBlock(text, 0, "    |-page 1-|  |-page 3-|  |-page 5-|  |-page 7-|");
  appendHelpBlock(text, 1, "    |-page 2-|  |-page 4-|  |-page 6-|  |-page 8-|");
  return text;
}

// Holds for 0 to 99 only, as the tens must be a single digit: 5 gives '0' and '5', 32 gives '3'
// and '2'.
std::string placeNumberText(int place) {
  return {static_cast<char>('0' + place / 10), static_cast<char>('0' + place % 10)};
}
