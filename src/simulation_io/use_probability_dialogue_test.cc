#include "simulation_io/use_probability_dialogue.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <utility>

#include "magic_lists.h"
#include "scripted_console.h"
#include "start_picks.h"
#include "text/number.h"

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

// What the S command writes for a magic, or "none".
std::string chanceWritten(const MagicField& field, MagicId magic) {
  const std::string out = askProbability(field, std::to_string(magic) + "\n");
  std::smatch match;
  if (!std::regex_search(out, match, std::regex("の使用確率は ([0-9.]+)% です"))) return "none";
  return match[1].str();
}

// For every castable magic held, the chance written is the share of the 32
// starts whose turn picks its first place.
TEST(ShowUseProbability, AgreesWithTheTurnsForRandomLists) {
  std::mt19937 random(2718);
  for (int list = 0; list < 500; ++list) {
    const MagicField field = randomField(random);
    const auto [picks, attacks] = picksOverAllStarts(field);
    for (const MagicId magic : field) {
      if (!isCastable(magic)) continue;
      const int held = findHeldPlace(field, magic).value();
      EXPECT_EQ(chanceWritten(field, magic),
                doubleText(100.0 * picks[static_cast<std::size_t>(held)] / kPlaceCount))
          << "magic " << magic << " in " << fieldText(field);
    }
  }
}
