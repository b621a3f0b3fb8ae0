#include "simulation/use_probability.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "magic_lists.h"
#include "scripted_console.h"
#include "start_picks.h"

namespace {

// Runs the dialogue on the typed lines and gives what it wrote, in UTF-8.
std::string askProbability(const MagicField& field, const std::string& typed) {
  return runDialogue(typed, [&field](Console& console) { showUseProbability(console, field); });
}

const std::string kQuestion =
    "\n使用確率を求める魔法の指定( E:End )\nHelpで魔法と対応する番号を確認できます\nnumber : ";
const std::string kEnded = "使用確率の表示を終了します\n\n";
const std::string kOutOfRange = "\n1～50の間の数値で指定してください\n";
const std::string kNotCastable = "指定された魔法はセリュカで使用できません\n";
const std::string kNotHeld = "その魔法は所持していません\n";

std::string probabilityLine(const std::string& name, const std::string& percent) {
  return "\n「" + name + "」の使用確率は " + percent + "% です\n\n";
}

std::string helpTable() {
  return magicHelpText(MagicHelpForm::kUseProbability, ConsoleEncoding::kUtf8);
}

}  // namespace

// The probability and the turns state one rule twice; for every castable magic
// held, its probability must be the share of starts whose turn picks its
// first place.
TEST(UseProbability, AgreesWithTheTurnsOverAllThirtyTwoStarts) {
  std::mt19937 random(4321);
  for (int list = 0; list < 5000; ++list) {
    const MagicField field = randomField(random);
    const auto [picks, attacks] = picksOverAllStarts(field);
    bool anyCastable = false;
    for (const MagicId magic : field) {
      if (!isCastable(magic)) continue;
      anyCastable = true;
      const int held = findHeldPlace(field, magic).value();
      EXPECT_EQ(useProbability(countRunBefore(field, held)),
                100.0 * picks[static_cast<std::size_t>(held)] / kPlaceCount)
          << "magic " << magic << " in " << fieldText(field);
    }
    EXPECT_EQ(attacks, anyCastable ? 0 : kPlaceCount) << fieldText(field);
  }
}

TEST(UseProbability, WritesEveryRunCountAsTheStreamWritesADouble) {
  const std::string out = runDialogue("", [](Console& console) {
    for (int runCount = 0; runCount < kPlaceCount; ++runCount) {
      writeDouble(console, useProbability(runCount));
      writeRaw(console, " ");
    }
  });
  EXPECT_EQ(out,
            "3.125 6.25 9.375 12.5 15.625 18.75 21.875 25 28.125 31.25 34.375 37.5 40.625 43.75 "
            "46.875 50 53.125 56.25 59.375 62.5 65.625 68.75 71.875 75 78.125 81.25 84.375 87.5 "
            "90.625 93.75 96.875 100 ");
}

TEST(CountRunBefore, CountsBackwardsToTheNearestCastablePlace) {
  MagicField allCastable;
  allCastable.fill(50);
  const struct {
    const char* name;
    MagicField field;
    int held;
    int runCount;
  } cases[] = {
      {"the only castable magic", fieldWith({{9, 1}, {10, 10}, {20, 999}}), 9, 31},
      {"a castable neighbour", fieldWith({{3, 10}, {4, 14}}), 3, 0},
      {"place 1 looks at place 32 first", fieldWith({{1, 10}, {32, 14}}), 0, 0},
      {"place 1 counts on from place 32", fieldWith({{1, 10}, {29, 14}}), 0, 3},
      {"a full list", allCastable, 17, 0},
      {"values outside 0 to 50 are passed over",
       fieldWith({{1, 10}, {2, 999}, {3, -5}, {4, 51}, {5, 14}}), 4, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(countRunBefore(c.field, c.held), c.runCount) << c.name;
}

TEST(FindHeldPlace, GivesTheFirstOfRepeatedPlaces) {
  const MagicField field = fieldWith({{7, 20}, {3, 20}, {30, 20}});
  EXPECT_EQ(findHeldPlace(field, 20), 2);
  EXPECT_EQ(findHeldPlace(field, 21), std::nullopt);
}

// Castable 10 in place 1, empty 2, non-castable 1 in place 3, empty 4,
// castable 14 in place 5, the rest empty.
TEST(ShowUseProbability, AnswersTheWorkedList) {
  const MagicField field = fieldWith({{1, 10}, {3, 1}, {5, 14}});
  const std::string& again = kQuestion;  // asked again, until the input ends
  const struct {
    const char* typed;
    std::string written;  // after the first question
  } cases[] = {
      {"14", probabilityLine("  ブリザド  ", "12.5")},
      {"10", probabilityLine("  ファイア  ", "87.5")},
      {"1", kNotCastable + again},
      {"20", kNotHeld + again},
      {"0", kOutOfRange + again},
      {"51", kOutOfRange + again},
      {"-1", kOutOfRange + again},
      {"abc", kOutOfRange + again},
      {"Help", helpTable() + again},
      {"End", kEnded},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(askProbability(field, c.typed), kQuestion + c.written) << c.typed;
  }
}

TEST(ShowUseProbability, ReadsOnlyTheWordsItsRulesGive) {
  const MagicField worked = fieldWith({{1, 10}, {3, 1}, {5, 14}});
  // 87.5 for place 2; place 6 alone would give 9.375.
  const MagicField twice = fieldWith({{2, 14}, {3, 10}, {6, 14}});
  const std::string& again = kQuestion;  // asked again, until the input ends
  const struct {
    const char* name;
    MagicField field;
    const char* typed;
    std::string written;
  } cases[] = {
      {"number and sign forms", worked, "+14x", probabilityLine("  ブリザド  ", "12.5")},
      {"a leading zero", worked, "014", probabilityLine("  ブリザド  ", "12.5")},
      {"only the first word", worked, "20 14", kNotHeld + again},
      {"empty lines are passed over", worked, "\n\n  14", probabilityLine("  ブリザド  ", "12.5")},
      {"full-width digits", worked, "１４", kOutOfRange + again},
      {"held twice: the first place counts", twice, "14", probabilityLine("  ブリザド  ", "87.5")},
      {"any word beginning with h", worked, "hello", helpTable() + again},
      {"any word beginning with e", worked, "exit", kEnded},
      {"a dot ends with a line end", worked, ".5", "\n"},
      {"nothing castable is held", MagicField{}, "50", kNotHeld + again},
      {"refused before the list is searched", fieldWith({{4, 6}}), "6", kNotCastable + again},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(askProbability(c.field, c.typed), kQuestion + c.written) << c.name;
  }
}
