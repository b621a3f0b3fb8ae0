#include "text/encoding.h"

#include <gtest/gtest.h>

TEST(TextColumns, CountsFullWidthCharactersTwice) {
  for (const ConsoleEncoding encoding : {ConsoleEncoding::kShiftJis, ConsoleEncoding::kUtf8}) {
    EXPECT_EQ(textColumns("アポカリプス", encoding), 12);
    EXPECT_EQ(textColumns("  デス  ", encoding), 8);
    EXPECT_EQ(textColumns("", encoding), 0);
  }
}
