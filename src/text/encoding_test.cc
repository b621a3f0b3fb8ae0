#include "text/encoding.h"

#include <gtest/gtest.h>

TEST(TextColumns, CountsFullWidthCharactersTwice) {
  for (const ConsoleEncoding encoding : {ConsoleEncoding::kShiftJis, ConsoleEncoding::kUtf8}) {
    EXPECT_EQ(textColumns("アポカリプス", encoding), 12);
    EXPECT_EQ(textColumns("  デス  ", encoding), 8);
    EXPECT_EQ(textColumns("", encoding), 0);
  }
}

// The dash of the use-probability table is where the encodings part: two
// Shift-JIS bytes, but one column on a UTF-8 terminal (wcwidth).
TEST(TextColumns, CountsTheDashByTheEncoding) {
  const struct {
    ConsoleEncoding encoding;
    int columns;
  } cases[] = {
      {ConsoleEncoding::kShiftJis, 2},
      {ConsoleEncoding::kEucJp, 2},
      {ConsoleEncoding::kUtf8, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(textColumns("―", c.encoding), c.columns) << static_cast<int>(c.encoding);
    EXPECT_EQ(textColumns("ア―ア", c.encoding), 4 + c.columns) << static_cast<int>(c.encoding);
  }
}
