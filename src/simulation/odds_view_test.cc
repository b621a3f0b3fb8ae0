/*
 * Checks the report mainly by reading it back. parseOdds turns the text into indexes, names,
 * chances and bar lengths, and checkOdds compares them with the picks of all 32 starts and with
 * the use probability. Chosen lists and random ones go through that same check, while a few fixed
 * texts pin the exact spacing, which the parser reads loosely. The reports stay UTF-8 throughout,
 * with Shift_JIS serving only to measure columns, until the last test converts them.
 */
#include "simulation/odds_view.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/platform.h"
#include "magic_lists.h"
#include "simulation/use_probability.h"
#include "start_picks.h"
#include "text/encoding.h"
#include "text/number.h"
#include "texts.h"

namespace {

constexpr ConsoleEncoding kShiftJis = ConsoleEncoding::kShiftJis;

const std::string kNormalAttack = "  使用できる魔法がないので、毎ターン通常攻撃が選択されます\n";

struct ChanceLine {
  int index;
  std::string name;
  std::string chance;  // as written, "%" included
  int blocks;
  int barColumn;  // where the bar begins, in console columns
};

struct ParsedOdds {
  std::vector<ChanceLine> chances;
  std::vector<std::pair<int, std::string>> notCastable;  // index, name as written
  bool normalAttack = false;
  // Stays -1 when no heading is found, so chance lines without one fail the alignment check.
  int headingBarColumn = -1;
};

// The first `columns` console columns of UTF-8 text: ASCII takes one,
// every other character two.
std::string_view takeColumns(std::string_view text, int columns) {
  std::size_t end = 0;
  while (end < text.size() && columns > 0) {
    const auto lead = static_cast<unsigned char>(text[end]);
    // The lead byte tells how many bytes the character has: ア starts with 0xE3, so it takes three
    // bytes and two columns. The text must therefore begin at a character boundary.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    columns -= lead < 0x80 ? 1 : 2;
    end += length;
  }
  return text.substr(0, end);
}

// Reads the report back line by line; a line of no known form fails the
// test.
ParsedOdds parseOdds(const std::string& text) {
  // Static, so the patterns are compiled once and not again for each of the many lists.
  static const std::regex heading("  場所  魔法 +使用確率  開始場所");
  static const std::regex place("    ([0-9]{2})  (.*)");
  static const std::regex chance("  +([0-9.]+%)  (#+)");
  static const std::string notCastableHeading = "  セリュカが使用できない値";
  ParsedOdds parsed;
  // Lines of both sections match `place`, so only the heading passed on the way tells them apart.
  // The branch that tests this flag has to come before the one for chance lines.
  bool inNotCastable = false;
  for (const std::string& line : linesOf(text)) {
    std::smatch match;
    std::smatch rest;
    if (std::regex_match(line, heading)) {
      // The width of the whole line less that of its last heading is the column where that heading
      // begins, and where every bar should begin too.
      parsed.headingBarColumn = textColumns(line, kShiftJis) - textColumns("開始場所", kShiftJis);
    } else if (line + "\n" == kNormalAttack) {
      parsed.normalAttack = true;
    } else if (line == notCastableHeading) {
      inNotCastable = true;
    } else if (std::regex_match(line, match, place) && inNotCastable) {
      parsed.notCastable.emplace_back(std::stoi(match[1]) - 1, match[2]);
    } else if (std::regex_match(line, match, place)) {
      const std::string cells = match[2];
      const std::string name(takeColumns(cells, kDisplayNameWidth));
      // Needs a name of its own: `rest` holds iterators into this string and is read further down.
      const std::string after = cells.substr(name.size());
      if (!std::regex_match(after, rest, chance)) {
        ADD_FAILURE() << "no chance and bar: " << line;
        continue;
      }
      const std::string bar = rest[2];
      // The bar is ASCII, so its size in bytes is both its number of blocks and its width in
      // columns.
      parsed.chances.push_back({std::stoi(match[1]) - 1, name, rest[1],
                                static_cast<int>(bar.size()),
                                textColumns(line, kShiftJis) - static_cast<int>(bar.size())});
    } else {
      ADD_FAILURE() << "unknown line: " << line;
    }
  }
  return parsed;
}

// Does to the expected name what the report does to a name at the end of a line.
std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Checks the report of the list against the battle turn over all 32 starts
// and against the use probability, and that its chances add up to 100%.
void checkOdds(const MagicField& field) {
  // Prints the list with any failure below, which is the only way to tell which random list
  // failed.
  SCOPED_TRACE(fieldText(field));
  const auto [picks, attacks] = picksOverAllStarts(field);
  const ParsedOdds odds = parseOdds(oddsText(field, kShiftJis));

  // The start does not decide whether a castable place exists, so a list gives a normal attack
  // from all 32 starts or from none.
  EXPECT_EQ(odds.normalAttack, attacks == kPlaceCount);
  EXPECT_EQ(odds.chances.empty(), attacks == kPlaceCount);
  std::vector<int> picked;
  for (int index = 0; index < kPlaceCount; ++index) {
    if (picks[static_cast<std::size_t>(index)] > 0) picked.push_back(index);
  }
  // An assertion that stops here, because the loop below indexes odds.chances by the length of
  // `picked` and would read past the end of a shorter one.
  ASSERT_EQ(odds.chances.size(), picked.size());
  double total = 0;
  for (std::size_t line = 0; line < picked.size(); ++line) {
    const ChanceLine& chance = odds.chances[line];
    const MagicId magic = field[static_cast<std::size_t>(picked[line])];
    EXPECT_EQ(chance.index, picked[line]);  // in place order
    EXPECT_EQ(chance.name, displayName(magic, kShiftJis));
    EXPECT_EQ(chance.blocks, picks[static_cast<std::size_t>(chance.index)]);
    // A place with a run of n before it is picked from n + 1 starts, so the run is one less than
    // the blocks: 4 blocks ask for useProbability(3).
    EXPECT_EQ(chance.chance, doubleText(useProbability(chance.blocks - 1)) + "%");
    EXPECT_EQ(chance.barColumn, odds.headingBarColumn);
    total += std::stod(chance.chance);
  }
  if (!picked.empty()) {
    // Exact comparison works because each chance is a multiple of 100/32 = 3.125, which a double
    // holds without rounding, as it does their sums.
    EXPECT_EQ(total, 100.0);
  }

  std::vector<std::pair<int, std::string>> notCastable;
  for (int index = 0; index < kPlaceCount; ++index) {
    const MagicId value = field[static_cast<std::size_t>(index)];
    if (value != kEmptyPlace && !isCastable(value)) {
      notCastable.emplace_back(index, trimmed(displayName(value, kShiftJis)));
    }
  }
  EXPECT_EQ(odds.notCastable, notCastable);
}

}  // namespace

// Compares a whole table character by character, including the spaces that the parser would let
// pass.
TEST(OddsText, ShowsTheWorkedListOfTheUseProbability) {
  EXPECT_EQ(oddsText(fieldWith({{1, 10}, {3, 1}, {5, 14}}), kShiftJis),
            "  場所  魔法          使用確率  開始場所\n"
            "    01    ファイア       87.5%  ############################\n"
            "    05    ブリザド       12.5%  ####\n"
            "  セリュカが使用できない値\n"
            "    03     ケアル\n");
}

TEST(OddsText, AgreesWithTheTurnsAndTheUseProbability) {
  MagicField everyCastable{};
  // The index moves on only when a magic is castable, so this takes the first 32 castable numbers
  // in order. It ends only if there are that many. Each place then has no run before it and gets a
  // single block.
  for (MagicId magic = kFirstMagic, index = 0; index < kPlaceCount; ++magic) {
    if (isCastable(magic)) everyCastable[static_cast<std::size_t>(index++)] = magic;
  }
  const struct {
    const char* name;
    MagicField field;
  } cases[] = {
      {"the worked list", fieldWith({{1, 10}, {3, 1}, {5, 14}})},
      {"an empty list", MagicField{}},
      {"nothing castable", fieldWith({{1, 1}, {2, 2}, {9, 23}, {20, 48}, {32, 6}})},
      {"everything castable", everyCastable},
      {"the only castable magic", fieldWith({{17, 50}, {18, 3}})},
      {"a magic held twice", fieldWith({{2, 14}, {3, 10}, {6, 14}})},
      {"values outside 1 to 50",
       fieldWith({{1, 10}, {2, 999}, {3, -5}, {4, 51}, {5, 14}, {32, -99}})},
      {"only values outside 1 to 50", fieldWith({{8, 100}, {9, -1}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    checkOdds(c.field);
  }
}

TEST(OddsText, AgreesForRandomLists) {
  // The fixed seed gives the same engine sequence in each run, so a failure can be repeated.
  std::mt19937 random(2718);
  for (int list = 0; list < 500; ++list) checkOdds(randomField(random));
}

TEST(OddsText, SaysEveryTurnIsANormalAttackWhenNothingIsCastable) {
  EXPECT_EQ(oddsText(MagicField{}, kShiftJis), kNormalAttack);
  // Magic 3 has a name but cannot be cast, and 999 has none; both must be listed under the
  // normal-attack line.
  EXPECT_EQ(oddsText(fieldWith({{4, 3}, {32, 999}}), kShiftJis), kNormalAttack +
                                                                     "  セリュカが使用できない値\n"
                                                                     "    04    ケアルガ\n"
                                                                     "    32   Not Found!\n");
}

TEST(OddsText, ReadsInEveryEncoding) {
  // Together the two reports hold the table, the values that cannot be cast, one of them unknown,
  // and the normal-attack line, so the report's fixed wording is all converted.
  std::string everything = oddsText(fieldWith({{1, 10}, {3, 1}, {5, 14}, {6, 500}}), kShiftJis);
  everything += oddsText(MagicField{}, kShiftJis);
  for (const ConsoleEncoding encoding : {kShiftJis, ConsoleEncoding::kEucJp}) {
    // A character the encoding lacks would come out as '?', and the report has none of its own.
    EXPECT_EQ(convertText(everything, encoding).find('?'), std::string::npos);
  }
}
