/*
 * Pins the parsing rules with tables of text and expected number: where a scan stops, what counts
 * as no number, and where it saturates.
 */
#include "text/number.h"

#include <gtest/gtest.h>

#include <climits>

TEST(AtoiRule, TakesTheLeadingSignedDigits) {
  const struct {
    const char* text;
    int number;
  } cases[] = {
      {"5abc", 5}, {"007", 7},    {"+7", 7},  {"-1", -1},  {"1.5", 1}, {"abc", 0},
      {"x12", 0},  {"12abc", 12}, {"", 0},    {"-", 0},    {"+-3", 0}, {" \t\n42", 42},
      {"--1", 0},  {"-0", 0},     {"1 2", 1}, {"０７", 0},  // full-width digits are no digits
  };
  for (const auto& c : cases) EXPECT_EQ(atoiRule(c.text), c.number) << '"' << c.text << '"';
}

// Both sides of each limit are tried, since the negative range reaches one further than the
// positive.
TEST(AtoiRule, SaturatesOutsideTheIntRange) {
  EXPECT_EQ(atoiRule("2147483647"), INT_MAX);
  EXPECT_EQ(atoiRule("2147483648"), INT_MAX);
  EXPECT_EQ(atoiRule("99999999999999999999999999999"), INT_MAX);
  EXPECT_EQ(atoiRule("-2147483648"), INT_MIN);
  EXPECT_EQ(atoiRule("-2147483649"), INT_MIN);
  EXPECT_EQ(atoiRule("-99999999999999999999999999999"), INT_MIN);
  // Leading zeros leave the magnitude at 0, so length alone does not saturate.
  EXPECT_EQ(atoiRule("00000000000000000000000000012"), 12);
}

TEST(OneCharacterNumber, IsTheDigitOrZero) {
  EXPECT_EQ(oneCharacterNumber('9'), 9);
  EXPECT_EQ(oneCharacterNumber('0'), 0);
  EXPECT_EQ(oneCharacterNumber('1'), 1);
  EXPECT_EQ(oneCharacterNumber('x'), 0);
  EXPECT_EQ(oneCharacterNumber('-'), 0);
}
