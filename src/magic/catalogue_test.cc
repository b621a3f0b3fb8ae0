/*
 * Checks the catalogue's names, the castable set and the number/magic table. Names come back as
 * UTF-8 while their widths are a matter of Shift-JIS bytes, so printedName and shiftJis convert a
 * text before its bytes are counted or compared. The table tests go through tableRows, which drops
 * the heading so that index 0 is row 1. Both help forms are held against each other, since they
 * may differ in a single byte.
 */
#include "magic/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/platform.h"
#include "texts.h"

namespace {

// Takes expected texts through the same conversion as actual ones, so a literal written in UTF-8
// here can be compared byte for byte.
std::string shiftJis(const std::string& utf8) {
  return convertText(utf8, ConsoleEncoding::kShiftJis);
}

std::string printedName(MagicId value) {
  return shiftJis(displayName(value, ConsoleEncoding::kShiftJis));
}

constexpr std::size_t kTableRows = 10;

// The table's rows as magicHelpText writes them, without their line ends:
// what follows the empty line and the heading.
std::vector<std::string> tableRows(MagicHelpForm form) {
  const std::vector<std::string> lines = linesOf(magicHelpText(form, ConsoleEncoding::kShiftJis));
  const std::size_t headingLines = 2;
  // Without this, begin() + 2 would run past the end of a shorter text. The empty result makes the
  // callers' size assertions fail instead.
  if (lines.size() < headingLines) return {};
  return {lines.begin() + headingLines, lines.end()};
}

}  // namespace

TEST(Catalogue, CastableSetIsExactlyTheThirtyFive) {
  std::string castable;
  // The range passes both ends of 1 to 50, so the clear value -1, the empty place 0 and the
  // neighbour 51 are shown to be left out too. Joining the numbers into one text makes a failure
  // show the whole set at once.
  for (MagicId id = -2; id <= 52; ++id) {
    if (isCastable(id)) castable += std::to_string(id) + " ";
  }
  EXPECT_EQ(castable,
            "7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 24 28 31 32 33 34 37 38 39 40 41 42 43 "
            "44 45 46 47 49 50 ");
  EXPECT_FALSE(isCastable(999));
  EXPECT_FALSE(isCastable(-99));
}

TEST(Catalogue, EveryValuePrintsTwelveShiftJisBytes) {
  for (MagicId value = -100; value <= 1000; ++value) {
    // A full-width character takes two bytes in Shift-JIS, so twelve bytes here means twelve
    // columns on the screen.
    EXPECT_EQ(printedName(value).size(), 12u) << value;
  }
}

TEST(Catalogue, DisplayNamesAreCentred) {
  EXPECT_EQ(printedName(0), "    ----    ");
  // The padding is half of what the name leaves free: two characters are 4 bytes, so 12 - 4 = 8
  // gives four spaces on either side. Magic 1 has 6 bytes and gets three, magic 7 has 8 and gets
  // two, magic 50 fills all 12.
  EXPECT_EQ(printedName(8), "    " + shiftJis("デス") + "    ");
  EXPECT_EQ(printedName(1), "   " + shiftJis("ケアル") + "   ");
  // Spelled in bytes to pin the last character, 81 5B, the one that the two help forms write
  // differently.
  EXPECT_EQ(printedName(7), "  \x83\x5D\x83\x93\x83\x72\x81\x5B  ");
  EXPECT_EQ(printedName(50), shiftJis("アポカリプス"));
  for (const MagicId outside : {51, 999, -1, -99}) EXPECT_EQ(printedName(outside), " Not Found! ");
}

TEST(Catalogue, MagicNameIsThePlainNameOrClear) {
  EXPECT_EQ(magicName(10), "ファイア");
  EXPECT_EQ(magicName(50), "アポカリプス");
  // The plain name knows -1, whereas displayName shows the same value as not found.
  EXPECT_EQ(magicName(-1), "(クリア)");
}

TEST(MagicHelp, RowsAreTheTable) {
  const char* rows[] = {
      "   1:ケアル      11:ファイラ    21:エアロ      31:スロウ      41:バーサク    ",
      "   2:ケアルラ    12:ファイガ    22:トルネド    32:ストップ    42:スリプル    ",
      "   3:ケアルガ    13:フレア      23:エスナ      33:クエイク    43:コンフュ    ",
      "   4:リジェネ    14:ブリザド    24:デスペル    34:グラビデ    44:ペイン      ",
      "   5:レイズ      15:ブリザラ    25:プロテス    35:ダブル      45:メルトン    ",
      "   6:アレイズ    16:ブリザガ    26:シェル      36:トリプル    46:メテオ      ",
      "   7:ゾンビー    17:ウォータ    27:リフレク    37:バイオ      47:アルテマ    ",
      "   8:デス        18:サンダー    28:ドレイン    38:ブレイク    48:レビテト    ",
      "   9:ホーリー    19:サンダラ    29:オーラ      39:ブライン    49:ライブラ    ",
      "  10:ファイア    20:サンダガ    30:ヘイスト    40:サイレス    50:アポカリプス",
  };
  const std::vector<std::string> table = tableRows(MagicHelpForm::kPlaceAssignment);
  ASSERT_EQ(table.size(), kTableRows);
  for (std::size_t row = 0; row < kTableRows; ++row) {
    EXPECT_EQ(table[row], rows[row]) << "row " << row + 1;
    // The first cell is 5 bytes of number and colon plus a 12-byte name, the other four are 3 +
    // 12: 17 + 4 * 15 = 77. The last name is padded as well, so all rows are equally long.
    EXPECT_EQ(shiftJis(table[row]).size(), 77u) << "row " << row + 1;
  }
}

TEST(MagicHelp, TheTwoFormsDifferInOneByteOfRowSeven) {
  const std::vector<std::string> assignments = tableRows(MagicHelpForm::kPlaceAssignment);
  const std::vector<std::string> probabilities = tableRows(MagicHelpForm::kUseProbability);
  ASSERT_EQ(assignments.size(), kTableRows);
  ASSERT_EQ(probabilities.size(), kTableRows);
  for (std::size_t index = 0; index < kTableRows; ++index) {
    const std::size_t row = index + 1;
    const std::string assignment = shiftJis(assignments[index]);
    const std::string probability = shiftJis(probabilities[index]);
    if (row != 7) {
      EXPECT_EQ(assignment, probability) << "row " << row;
      continue;
    }
    // Equal sizes keep the index below valid for both rows, so this has to stop the test.
    ASSERT_EQ(assignment.size(), probability.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < assignment.size(); ++i) {
      if (assignment[i] == probability[i]) continue;
      ++differing;
      // The differing characters are 81 5B and 81 5C, so their first bytes agree and the second is
      // the one counted.
      EXPECT_EQ(assignment[i], '\x5B');
      EXPECT_EQ(probability[i], '\x5C');
    }
    EXPECT_EQ(differing, 1u);
  }
}

TEST(MagicHelp, IsTwelveLinesUnderTheHeading) {
  const std::string out = magicHelpText(MagicHelpForm::kUseProbability, ConsoleEncoding::kShiftJis);
  const std::string heading = "\n                      ----------番号と魔法の対応----------\n";
  ASSERT_EQ(out.substr(0, heading.size()), heading);
  // One line end for the empty line, one for the heading and ten for the rows.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 12);
  EXPECT_NE(out.find("   7:ゾンビ―    17:ウォータ"), std::string::npos);
}
