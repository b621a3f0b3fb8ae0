/*
 * Checks percentText on fractions at its rounding edges, and planText on plans made by makePlan.
 * One plan cannot meet its shares exactly and must end with the largest difference; the other can,
 * and must end with its last ask.
 */
#include "simulation/plan_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "texts.h"

TEST(PlanView, WritesAPartInPercentToThreeDecimals) {
  const struct {
    std::int64_t numerator;
    std::int64_t denominator;
    const char* text;
  } cases[] = {
      {1, 3, "33.333"},
      {2, 3, "66.667"},
      {1, 8, "12.5"},
      {1, 32, "3.125"},
      {1, 1, "100"},
      {0, 5, "0"},
      {1, 200'000, "0.001"},  // half a thousandth rounds up
      {1, 200'001, "<0.001"},
      {999'999, 1'000'000, "100"},
      {kPlanChanceLimit - 1, kPlanChanceLimit * kPlaceCount, "3.125"},
  };
  // The last case, built from kPlanChanceLimit, lies just under 1/32 and must still round to
  // 3.125.
  for (const auto& c : cases) {
    EXPECT_EQ(percentText(c.numerator, c.denominator), c.text)
        << c.numerator << "/" << c.denominator;
  }
}

TEST(PlanView, ShowsTheListThenEachAskAndTheLargestDifference) {
  // Three equal shares of 32 starts cannot come out even: they get 11, 11 and 10. The last is
  // furthest off, 33.333 against 31.25, hence the 2.083 below.
  const std::vector<PlanAsk> asks = {{10, 1}, {47, 1}, {50, 1}};
  const std::string text = planText(asks, makePlan(asks).field, ConsoleEncoding::kUtf8);
  const std::vector<std::string> lines = linesOf(text);
  ASSERT_EQ(lines.size(), 18U) << text;
  EXPECT_EQ(lines[0], "                                   魔法一覧");
  EXPECT_EQ(lines[4], "    |     ----     |  |   ファイア   |  |     ----     |  |     ----     |");
  EXPECT_EQ(lines[11],
            "    |     ----     |  |     ----     |  |     ----     |  | アポカリプス |");
  const std::string table =
      "  場所  魔法          指定確率  使用確率  開始場所\n"
      "    11    ファイア     33.333%   34.375%  ###########\n"
      "    22    アルテマ     33.333%   34.375%  ###########\n"
      "    32  アポカリプス   33.333%    31.25%  ##########\n"
      "  指定確率との差は最大 2.083% です\n";
  EXPECT_EQ(text.substr(text.size() - table.size()), table);

  // Shares of 3 to 1 split the 32 starts into 24 and 8 exactly, so no difference line follows.
  const std::vector<PlanAsk> exact = {{10, 3}, {13, 1}};
  EXPECT_EQ(linesOf(planText(exact, makePlan(exact).field, ConsoleEncoding::kUtf8)).back(),
            "    32     フレア          25%       25%  ########");
}
