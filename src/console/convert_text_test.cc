// convertText (console/platform.h): the console's conversion of the program's
// UTF-8 texts, which each platform's file implements. How wide a text is:
// src/text/encoding_test.cc.
#include <gtest/gtest.h>

#include "console/platform.h"

TEST(EncodeText, WritesTheShiftJisBytesOfTheProgramsTexts) {
  const struct {
    const char* utf8;
    const char* shiftJis;
  } cases[] = {
      {"～", "\x81\x60"},  // U+FF5E, the range messages' wave
      {"―", "\x81\x5C"},   // U+2015, the dash of the use-probability table
      {"ー", "\x81\x5B"},
      {"　", "\x81\x40"},  // full-width space of the confirmation line
      {"command : ", "command : "},
      {"ゾンビー", "\x83\x5D\x83\x93\x83\x72\x81\x5B"},
      {"魔法欄に魔法をセット",
       "\x96\x82\x96\x40\x97\x93\x82\xC9\x96\x82\x96\x40\x82\xF0\x83\x5A"
       "\x83\x62\x83\x67"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(convertText(c.utf8, ConsoleEncoding::kShiftJis), c.shiftJis) << c.utf8;
    EXPECT_EQ(convertText(c.utf8, ConsoleEncoding::kUtf8), c.utf8);
  }
}

TEST(EncodeText, ReplacesWhatTheEncodingCannotHold) {
  EXPECT_EQ(convertText("a😀b", ConsoleEncoding::kShiftJis), "a?b");
  EXPECT_EQ(convertText("a\xE3\x81", ConsoleEncoding::kShiftJis), "a?");  // a broken sequence
  EXPECT_EQ(convertText("a😀b", ConsoleEncoding::kEucJp), "a?b");
}
