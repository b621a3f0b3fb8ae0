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

TEST(FirstCharacterLength, TakesAWholeCharacterOrTheLeadByteAlone) {
  const struct {
    ConsoleEncoding encoding;
    std::string_view bytes;
    std::size_t length;
  } cases[] = {
      {ConsoleEncoding::kUtf8, "", 0},
      {ConsoleEncoding::kUtf8, "x\n", 1},
      {ConsoleEncoding::kUtf8, "\xC3\xA9", 2},          // é
      {ConsoleEncoding::kUtf8, "\xE3\x81\x82\xE3", 3},  // あ, then a cut one
      {ConsoleEncoding::kUtf8, "\xF0\x9F\x98\x80", 4},  // an emoji
      {ConsoleEncoding::kUtf8, "\xE3\x81\n", 1},        // cut short by the line end
      {ConsoleEncoding::kUtf8, "\xE0\x81\x82", 1},      // overlong
      {ConsoleEncoding::kUtf8, "\xC0\xAF", 1},          // overlong '/'
      {ConsoleEncoding::kUtf8, "\xC1\xBF", 1},          // overlong DEL
      {ConsoleEncoding::kUtf8, "\xED\xA0\x80", 1},      // a surrogate
      {ConsoleEncoding::kUtf8, "\x82\xA0", 1},          // a continuation byte first
      {ConsoleEncoding::kUtf8, "\xF4\x90\x80\x80", 1},  // past U+10FFFF
      {ConsoleEncoding::kShiftJis, "\x82\xA0\n", 2},    // あ
      {ConsoleEncoding::kShiftJis, "\x83\x41", 2},      // ア, an ASCII trail byte
      {ConsoleEncoding::kShiftJis, "\xB1\xB2", 1},      // half-width ｱ
      {ConsoleEncoding::kShiftJis, "\x82\n", 1},
      {ConsoleEncoding::kShiftJis, "\x82", 1},
      {ConsoleEncoding::kShiftJis, "\xA0\x41", 1},   // begins no character
      {ConsoleEncoding::kEucJp, "\xA4\xA2", 2},      // あ
      {ConsoleEncoding::kEucJp, "\x8E\xB1", 2},      // half-width ｱ
      {ConsoleEncoding::kEucJp, "\x8F\xB0\xA1", 3},  // JIS X 0212
      {ConsoleEncoding::kEucJp, "\x8F\xB0\n", 1},
      {ConsoleEncoding::kEucJp, "\x82\xA0", 1},  // Shift-JIS bytes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(firstCharacterLength(c.bytes, c.encoding), c.length)
        << testing::PrintToString(std::string(c.bytes));
    if (c.length > 1) {
      EXPECT_EQ(characterLengthFromLead(c.bytes[0], c.encoding), c.length);
    }
  }
}
