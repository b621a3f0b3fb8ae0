/*
 * Turns a plan into the text the player reads. planText sums the chances asked, writes the grid
 * and the heading, and has appendAsk add one line for each ask; the start counts it returns then
 * go with the chances to largestPlanMiss for the closing line. Shares asked are written by
 * percentText in whole numbers, while the list's own chance comes from useProbability.
 */
#include "simulation/plan_view.h"

#include <cstddef>
#include <string_view>

#include "simulation/chance_table.h"
#include "simulation/use_probability.h"
#include "text/number.h"

namespace {

constexpr int kPercent = 100;
constexpr int kDecimals = 3;
constexpr std::int64_t kThousand = 1000;

constexpr std::string_view kAskedHeading = "指定確率";
constexpr std::string_view kMissBefore = "指定確率との差は最大 ";
constexpr std::string_view kMissAfter = "% です";

// The ask's line; its starts, as the list gives them by the turn's rule.
int appendAsk(std::string& text, const PlanAsk& ask, std::int64_t total, const MagicField& field,
              ConsoleEncoding encoding) {
  const int held = findHeldPlace(field, ask.magic).value_or(0);
  // The magic is picked from its own place and from each passed-over place before it: a run of 10
  // gives 11 starts, or 34.375%.
  const int runCount = countRunBefore(field, held);
  appendPlaceCell(text, held, encoding);
  text += displayName(ask.magic, encoding);
  text += kGap;
  appendChanceCell(text, percentText(ask.chance, total), encoding);
  appendChanceCell(text, doubleText(useProbability(runCount)), encoding);
  text += startsBar(runCount + 1);
  text += '\n';
  return runCount + 1;
}

}  // namespace

std::string percentText(std::int64_t numerator, std::int64_t denominator) {
  // In two steps, so that nothing overflows: the whole percent, then the
  // decimals of what is left.
  std::int64_t whole = numerator * kPercent / denominator;
  const std::int64_t left = numerator * kPercent % denominator;
  // Adding half the divisor rounds half up: for 2/3, left is 2 and 4003 / 6 gives 667. The sum
  // stays below 2001 times the denominator, which must be positive.
  std::int64_t decimals = (2 * left * kThousand + denominator) / (2 * denominator);
  // 999999/1000000 leaves 99 and 1000 thousandths, which must carry to 100.
  if (decimals == kThousand) {
    ++whole;
    decimals = 0;
  }
  if (whole == 0 && decimals == 0 && numerator > 0) return "<0.001";
  std::string text = std::to_string(whole);
  if (decimals == 0) return text;
  std::string digits = std::to_string(decimals);
  // Without the zeros in front, 1 thousandth would read as .1 and not .001.
  digits.insert(0, static_cast<std::size_t>(kDecimals) - digits.size(), '0');
  while (digits.back() == '0') digits.pop_back();
  return text + "." + digits;
}

std::string planText(const std::vector<PlanAsk>& asks, const MagicField& field,
                     ConsoleEncoding encoding) {
  std::int64_t total = 0;
  std::vector<std::int64_t> chances;
  chances.reserve(asks.size());
  // The total must be complete before the first line, as every share is a part of it.
  for (const PlanAsk& ask : asks) {
    total += ask.chance;
    chances.push_back(ask.chance);
  }
  std::string text = fieldGridText(field, encoding);
  appendChanceHeading(text, {kAskedHeading, kUseChanceHeading}, encoding);
  std::vector<int> starts;
  starts.reserve(asks.size());
  for (const PlanAsk& ask : asks) starts.push_back(appendAsk(text, ask, total, field, encoding));
  const PlanMiss miss = largestPlanMiss(chances, starts);
  if (miss.numerator != 0) {
    text += kIndent;
    text += kMissBefore;
    text += percentText(miss.numerator, miss.denominator);
    text += kMissAfter;
    text += '\n';
  }
  return text;
}
