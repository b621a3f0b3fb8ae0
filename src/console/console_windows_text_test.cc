#include "console/console_windows_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FoldLineEnds, ReadsCrLfAsLfAcrossReads) {
  const struct {
    std::vector<std::string> reads;
    std::string folded;
  } cases[] = {
      {{"S\r\nab\r\n\r\n"}, "S\nab\n\n"},
      {{"ab\r", "\ncd\r\n"}, "ab\ncd\n"},  // the pair split between two reads
      {{"a\r", "b"}, "a\rb"},              // a lone CR stays
      {{"a\r\r\n"}, "a\r\n"},
      {{"\r", "\r", "\n"}, "\r\n"},
      {{"end\r"}, "end\r"},  // a CR at the very end goes out with the end
      {{"\n\n", "x"}, "\n\nx"},
      {{"\x83\x5D\r\n"}, "\x83\x5D\n"},  // CR and LF are never a trail byte of CP932
  };
  for (const auto& c : cases) {
    LineEndFolder folder;
    std::string out;
    for (const std::string& read : c.reads) foldLineEnds(folder, read, out);
    finishLineEnds(folder, out);
    EXPECT_EQ(out, c.folded) << testing::PrintToString(c.reads);
  }
}

TEST(FoldLineEnds, HoldsBackACrUntilTheNextByteComes) {
  LineEndFolder folder;
  std::string out;
  foldLineEnds(folder, "y\r", out);
  EXPECT_EQ(out, "y");
  foldLineEnds(folder, "\n", out);
  EXPECT_EQ(out, "y\n");
}

TEST(EndsInput, OnlyCtrlZThenEnterAtTheStartOfALine) {
  EXPECT_TRUE(endsInput(L"\x1A\r\n", true));
  EXPECT_FALSE(endsInput(L"\x1A\r\n", false));  // the rest of a longer line
  EXPECT_FALSE(endsInput(L"a\x1A\r\n", true));
  EXPECT_FALSE(endsInput(L"\032a\r\n", true));
  EXPECT_FALSE(endsInput(L"\r\n", true));
  EXPECT_FALSE(endsInput(L"", true));
}

TEST(WholeShiftJisLength, HoldsBackOnlyALastLeadByteWithoutItsTrail) {
  const struct {
    std::string bytes;
    std::size_t whole;
  } cases[] = {
      {"", 0},
      {"menu\n", 5},
      {"\x83\x5D\x83\x93", 4},
      {"a\x83", 1},
      {"\x83\x5D\x83", 2},
      {"\x81\x81\x81", 2},  // 81 81 is one character: the third 81 waits
      {"\x81\x81\x81\x40", 4},
      {"\xE0\x40\xFC", 2},
      {"\xB1\xDF", 2},  // half-width katakana: one byte each
      {"\x80\xA0\xFD", 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wholeShiftJisLength(c.bytes), c.whole) << testing::PrintToString(c.bytes);
  }
}

TEST(ReplaceSurrogatePairs, MakesOneQuestionMarkOfEachPair) {
  const struct {
    const char* what;
    std::wstring units;
    std::wstring replaced;
  } cases[] = {
      {"a pair", L"a\xD83D\xDE00z", L"a?z"},
      {"two pairs", L"\xD83D\xDE00\xD83D\xDE00", L"??"},
      {"a lone high half, left to the converter", L"\xD83Dz", L"\xD83Dz"},
      {"a lone low half", L"a\xDE00", L"a\xDE00"},
      {"no pair", L"\x30BE\x30F3", L"\x30BE\x30F3"},
  };
  for (const auto& c : cases) {
    std::wstring units = c.units;
    replaceSurrogatePairs(units);
    EXPECT_EQ(units, c.replaced) << c.what;
  }
}

}  // namespace
