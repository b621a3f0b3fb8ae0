#include "magic/field.h"

#include <gtest/gtest.h>

#include <vector>

#include "texts.h"

namespace {

std::vector<std::string> gridLines(const MagicField& field) {
  return linesOf(fieldGridText(field, ConsoleEncoding::kShiftJis));
}

// Four cells of "    ----    ", the 12-column name of value 0, between their bars.
const std::string kEmptyRow =
    "    |     ----     |  |     ----     |  |     ----     |  |     ----     |";

}  // namespace

TEST(FieldGridText, AnEmptyListIsThirteenLines) {
  const std::vector<std::string> expected = {
      "                                   魔法一覧",
      "    |----page 1----|  |----page 3----|  |----page 5----|  |----page 7----|",
      kEmptyRow,
      kEmptyRow,
      kEmptyRow,
      kEmptyRow,
      "",
      "    |----page 2----|  |----page 4----|  |----page 6----|  |----page 8----|",
      kEmptyRow,
      kEmptyRow,
      kEmptyRow,
      kEmptyRow,
      "",
  };
  // The braces set every place to 0, the empty place.
  EXPECT_EQ(gridLines(MagicField{}), expected);
}

TEST(FieldGridText, PlacesGoDownTheirPageAndPagesAlternateBlocks) {
  MagicField field{};
  field[0] = 10;
  field[1] = 50;
  field[8] = 8;
  field[4] = 7;
  field[31] = 51;
  const std::vector<std::string> lines = gridLines(field);
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[2], "    |   ファイア   |  |     デス     |  |     ----     |  |     ----     |");
  EXPECT_EQ(lines[3], "    | アポカリプス |  |     ----     |  |     ----     |  |     ----     |");
  EXPECT_EQ(lines[8], "    |   ゾンビー   |  |     ----     |  |     ----     |  |     ----     |");
  EXPECT_EQ(lines[11],
            "    |     ----     |  |     ----     |  |     ----     |  |  Not Found!  |");
  for (const int empty : {4, 5, 9, 10})
    EXPECT_EQ(lines[static_cast<std::size_t>(empty)], kEmptyRow);
}

TEST(FieldGridText, ShowsEveryOutOfRangeValueAsNotFound) {
  for (const MagicId value : {-1, -99, 51, 999}) {
    MagicField field{};
    // The last place is used, so the three cells before it on the line must still read as empty.
    field[31] = value;
    EXPECT_EQ(gridLines(field)[11],
              "    |     ----     |  |     ----     |  |     ----     |  |  Not Found!  |")
        << value;
  }
}

TEST(PlaceHelpText, IsTheNumbersInTheGridLayout) {
  EXPECT_EQ(placeHelpText(),
            "\n魔法をセットする場所を指定してください\n以下は場所と番号の対応です\n\n"
            "    |-page 1-|  |-page 3-|  |-page 5-|  |-page 7-|\n"
            "    |   01   |  |   09   |  |   17   |  |   25   |\n"
            "    |   02   |  |   10   |  |   18   |  |   26   |\n"
            "    |   03   |  |   11   |  |   19   |  |   27   |\n"
            "    |   04   |  |   12   |  |   20   |  |   28   |\n\n"
            "    |-page 2-|  |-page 4-|  |-page 6-|  |-page 8-|\n"
            "    |   05   |  |   13   |  |   21   |  |   29   |\n"
            "    |   06   |  |   14   |  |   22   |  |   30   |\n"
            "    |   07   |  |   15   |  |   23   |  |   31   |\n"
            "    |   08   |  |   16   |  |   24   |  |   32   |\n\n");
}
