// Every table, grid and report written in UTF-8 lines up on a UTF-8
// terminal: measured with the C library's own wcwidth in a UTF-8 locale,
// each line of a table puts its columns at the same terminal columns.

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cwchar>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "magic/catalogue.h"
#include "magic/field.h"
#include "magic_lists.h"
#include "simulation/odds_view.h"
#include "simulation/plan.h"
#include "simulation/plan_view.h"
#include "skip_or_fail.h"
#include "texts.h"

namespace {

constexpr ConsoleEncoding kUtf8 = ConsoleEncoding::kUtf8;

// The terminal columns of a line, character by character: where each one
// begins. The last entry is where the line ends.
struct MeasuredLine {
  std::vector<char32_t> characters;
  std::vector<int> columns;
};

MeasuredLine measured(std::string_view line) {
  MeasuredLine result;
  std::mbstate_t state{};
  int column = 0;
  std::size_t index = 0;
  while (index < line.size()) {
    wchar_t character = 0;
    const std::size_t length =
        std::mbrtowc(&character, line.data() + index, line.size() - index, &state);
    if (length == 0 || length > line.size()) {
      ADD_FAILURE() << "not UTF-8: " << line;
      break;
    }
    const int width = wcwidth(character);
    EXPECT_GE(width, 0) << "a character the terminal does not draw in: " << line;
    result.characters.push_back(static_cast<char32_t>(character));
    result.columns.push_back(column);
    column += width;
    index += length;
  }
  result.columns.push_back(column);
  return result;
}

// The terminal columns at which the marks stand in the line, and where it ends.
std::vector<int> markColumns(std::string_view line, char32_t mark) {
  const MeasuredLine measure = measured(line);
  std::vector<int> columns;
  for (std::size_t index = 0; index < measure.characters.size(); ++index) {
    if (measure.characters[index] == mark) columns.push_back(measure.columns[index]);
  }
  columns.push_back(measure.columns.back());
  return columns;
}

// Every line that holds the mark has it at the same columns, and ends at
// the same column, as the first such line.
void expectMarksLineUp(const std::string& text, char32_t mark, const std::string& what) {
  std::vector<int> first;
  int lined = 0;
  for (const std::string& line : linesOf(text)) {
    if (line.find(static_cast<char>(mark)) == std::string::npos) continue;
    const std::vector<int> columns = markColumns(line, mark);
    if (first.empty()) first = columns;
    EXPECT_EQ(columns, first) << what << ": " << line;
    ++lined;
  }
  EXPECT_GT(lined, 1) << what;
}

// The column where `part` begins in the line, and where it ends.
std::pair<int, int> spanOf(const std::string& line, std::string_view part) {
  const std::size_t at = line.find(part);
  if (at == std::string::npos) return {-1, -1};
  const int begin = measured(line.substr(0, at)).columns.back();
  return {begin, begin + measured(part).columns.back()};
}

// A chance line's chance ends where the heading's 使用確率 ends, and its
// bar begins where 開始場所 begins.
void expectOddsLineUp(const MagicField& field) {
  const std::string text = oddsText(field, kUtf8);
  const std::vector<std::string> lines = linesOf(text);
  ASSERT_FALSE(lines.empty());
  const int chanceEnd = spanOf(lines[0], "使用確率").second;
  const int barBegin = spanOf(lines[0], "開始場所").first;
  ASSERT_GT(chanceEnd, 0) << lines[0];
  for (std::size_t index = 1; index < lines.size() && lines[index].find('%') != std::string::npos;
       ++index) {
    const std::string& line = lines[index];
    EXPECT_EQ(spanOf(line, "%").second, chanceEnd) << line;
    EXPECT_EQ(spanOf(line, "#").first, barBegin) << line;
  }
}

class TableColumns : public testing::Test {
 protected:
  void SetUp() override {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
      SKIP_OR_FAIL("no C.UTF-8 locale to measure the terminal's columns with");
    }
  }
  void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

// Two lists that between them hold every magic, an empty place and values
// outside 0 to 50.
std::vector<MagicField> everyValue() {
  MagicField first{};
  MagicField second{};
  for (int place = 1; place <= kPlaceCount; ++place) first[place - 1] = place;
  for (MagicId magic = kPlaceCount + 1; magic <= kLastMagic; ++magic) {
    second[magic - kPlaceCount - 1] = magic;
  }
  second[kPlaceCount - 2] = kLastMagic + 1;
  second[kPlaceCount - 1] = kClearPlace;
  return {first, second};
}

}  // namespace

TEST_F(TableColumns, TheMagicHelpTablesCellsStandInOneColumnOnEveryRow) {
  for (const MagicHelpForm form :
       {MagicHelpForm::kPlaceAssignment, MagicHelpForm::kUseProbability}) {
    expectMarksLineUp(magicHelpText(form, kUtf8), U':', "the magic help table");
  }
}

TEST_F(TableColumns, TheGridAndThePlaceHelpKeepTheirBarsInLine) {
  for (const MagicField& field : everyValue()) {
    expectMarksLineUp(fieldGridText(field, kUtf8), U'|', "the grid");
  }
  expectMarksLineUp(placeHelpText(), U'|', "the place help");
}

TEST_F(TableColumns, TheOddsReportsChancesAndBarsStandUnderTheirHeadings) {
  for (const MagicField& field : everyValue()) expectOddsLineUp(field);
  std::mt19937 random(2215);
  for (int list = 0; list < 200; ++list) {
    const MagicField field = randomField(random);
    if (oddsText(field, kUtf8).find('%') != std::string::npos) expectOddsLineUp(field);
  }
}

// Both chances end under their headings and the bars begin under theirs,
// whatever the names' widths, down to the widest, アポカリプス.
TEST_F(TableColumns, ThePlansChancesAndBarsStandUnderTheirHeadings) {
  std::vector<PlanAsk> asks;
  std::int64_t chance = 1;
  for (MagicId magic = kLastMagic; magic >= kFirstMagic; --magic) {
    if (isCastable(magic) && asks.size() < kMostPlannedMagics) asks.push_back({magic, chance++});
  }
  const std::string text = planText(asks, makePlan(asks).field, kUtf8);
  const std::vector<std::string> lines = linesOf(text);
  const auto heading = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("指定確率") != std::string::npos;
  });
  ASSERT_NE(heading, lines.end()) << text;
  const int askedEnd = spanOf(*heading, "指定確率").second;
  const int givenEnd = spanOf(*heading, "使用確率").second;
  const int barBegin = spanOf(*heading, "開始場所").first;
  for (auto line = heading + 1; line != lines.end() && line->find('#') != std::string::npos;
       ++line) {
    const std::vector<int> percents = markColumns(*line, U'%');
    ASSERT_EQ(percents.size(), 3U) << *line;
    EXPECT_EQ(percents[0] + 1, askedEnd) << *line;
    EXPECT_EQ(percents[1] + 1, givenEnd) << *line;
    EXPECT_EQ(spanOf(*line, "#").first, barBegin) << *line;
  }
}
