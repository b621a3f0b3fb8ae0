#include "storage/slot_line.h"

#include <gtest/gtest.h>

#include <string_view>

#include "magic_lists.h"
#include "slot_scan.h"
#include "storage/file_layout.h"
#include "texts.h"

namespace {

// The slot line of the empty list for slot 1, as the file keeps it.
const std::string kEmptySlot1 =
    " 00   00   00   00   00   00   00   00   00   00   00   00   00   00   00   00"
    "   00   00   00   00   00   00   00   00   00   00   00   00   00   00   00   00 #slot 1";

// Magics 10, 7 and 50 in places 1, 5 and 32, for slot 3.
const std::string kSomeMagicsSlot3 =
    " 10   00   00   00   07   00   00   00   00   00   00   00   00   00   00   00"
    "   00   00   00   00   00   00   00   00   00   00   00   00   00   00   00   50 #slot 3";

// The numbers 1 to count, each followed by `separator`.
std::string numbersOneTo(int count, const std::string& separator) {
  std::string line;
  for (int n = 1; n <= count; ++n) line += std::to_string(n) + separator;
  return line;
}

SlotNumbers oneTo32() {
  SlotNumbers numbers{};
  for (int n = 1; n <= kPlaceCount; ++n) numbers[static_cast<std::size_t>(n - 1)] = n;
  return numbers;
}

// The line read whole by the plain oracle, once it is checked that the
// program's scan gives the same for the line cut into pieces of every size up to 7 and left whole
// (size 0).
std::optional<SlotNumbers> scanEveryWay(const std::string& line) {
  const std::optional<SlotNumbers> whole = scanSlotNumbers(line);
  for (const std::size_t size : {1, 2, 3, 4, 5, 6, 7, 0}) {
    const std::size_t piece = size == 0 ? line.size() + 1 : size;
    SlotLineScan scan;
    for (std::size_t at = 0; at < line.size(); at += piece) {
      feedSlotLine(scan, std::string_view(line).substr(at, piece));
    }
    EXPECT_EQ(finishSlotLine(scan), whole) << "in pieces of " << piece << ": " << line;
  }
  return whole;
}

}  // namespace

TEST(WriteSlotLine, WritesTheFileLayout) {
  EXPECT_EQ(slotLine(MagicField{}, 1), kEmptySlot1 + "\n");
  EXPECT_EQ(kEmptySlot1.size(), 166u);
  EXPECT_EQ(slotLine(someMagics(), 3), kSomeMagicsSlot3 + "\n");
}

TEST(WriteSlotLine, NeverCutsANumberThatNeedsMoreThanTwoCharacters) {
  MagicField field{};
  field[0] = -1;
  field[1] = 100;
  field[2] = -10;
  field[3] = 999;
  field[31] = -99;
  const std::string line = slotLine(field, 8);
  EXPECT_EQ(line.substr(0, 24), " -1   100   -10   999   ");
  EXPECT_EQ(line.substr(line.size() - 12), "-99 #slot 8\n");
}

TEST(ReadSlotNumbers, ReadsWhatTheWriterWrites) {
  const MagicField lists[] = {
      MagicField{}, someMagics(), {-99, 999, -1, 100, -10, 51, 0, 10, 10, 7, 50, 1}};
  for (const MagicField& field : lists) {
    for (int slot = 1; slot <= kSlotCount; ++slot) {
      std::string line = slotLine(field, slot);
      line.pop_back();  // the reader gets the line without its line end
      const std::optional<SlotNumbers> numbers = scanEveryWay(line);
      ASSERT_TRUE(numbers) << line;
      EXPECT_TRUE(std::equal(numbers->begin(), numbers->end(), field.begin())) << line;
    }
  }
}

TEST(ReadSlotNumbers, GoodLines) {
  const SlotNumbers ones = oneTo32();
  SlotNumbers marker = ones;
  marker[31] = 0;  // "#sl" of the marker is taken for the 32nd number
  SlotNumbers packed = ones;
  packed[0] = 123;  // "1234": three characters at most, the 4 starts the next number
  packed[1] = 4;
  std::copy(ones.begin(), ones.end() - 2, packed.begin() + 2);
  SlotNumbers apart = ones;
  apart[0] = 100;  // "100 5": the 5 is read alone, not joined to the 100's zeros
  apart[1] = 5;
  std::copy(ones.begin() + 2, ones.end(), apart.begin() + 2);
  SlotNumbers extremes = ones;
  extremes[0] = -99;
  extremes[1] = 999;
  extremes[2] = 1;       // "1x"
  extremes[3] = 0;       // "ab"
  SlotNumbers tabbed{};  // "\t\t\t": a tab is no separator, so three make a token of no digits
  std::copy(ones.begin(), ones.end() - 1, tabbed.begin() + 1);
  const std::string from3 = numbersOneTo(32, " ").substr(4);  // "3 4 ... 32 "

  const struct {
    const char* what;
    std::string line;
    SlotNumbers numbers;
  } cases[] = {
      {"one space apart", joined({" ", numbersOneTo(32, " ")}), ones},
      {"many spaces apart", numbersOneTo(32, "       "), ones},
      {"no leading space", numbersOneTo(32, " ") + "#slot 1", ones},
      {"many leading spaces", joined({"          ", numbersOneTo(32, "   "), "#slot 1"}), ones},
      {"one space after the 32nd", numbersOneTo(31, " ") + "32 ", ones},
      {"31 numbers and a marker", numbersOneTo(31, "   ") + "#slot 5", marker},
      {"1234", joined({" 1234 ", numbersOneTo(30, " ")}), packed},
      {"100 then 5", " 100 5 " + from3, apart},
      {"-99 999 1x ab", joined({"-99 999 1x ab ", numbersOneTo(32, " ").substr(8)}), extremes},
      {"three tabs", joined({"\t\t\t", numbersOneTo(31, " "), "#slot 1"}), tabbed},
      {"marker naming another slot", numbersOneTo(32, "   ") + "#slot 7 and more", ones},
  };
  for (const auto& c : cases) {
    const std::optional<SlotNumbers> numbers = scanEveryWay(c.line);
    ASSERT_TRUE(numbers) << c.what << ": " << c.line;
    EXPECT_EQ(*numbers, c.numbers) << c.what << ": " << c.line;
  }
}

TEST(ReadSlotNumbers, BadLines) {
  const struct {
    const char* what;
    std::string line;
  } cases[] = {
      {"empty", ""},
      {"spaces only", "      "},
      {"nothing after the 32nd", numbersOneTo(31, "   ") + "32"},
      {"a three-character 32nd at the end", numbersOneTo(31, " ") + "999"},
      {"20 numbers", numbersOneTo(20, "   ")},
      {"31 numbers and spaces", numbersOneTo(31, "   ")},
  };
  for (const auto& c : cases) EXPECT_FALSE(scanEveryWay(c.line)) << c.what;
}

// Whether a file taken in looks like magicfield.dat: a slot line among its
// lines 1 to 8 that reads, each number a sign and digits as written.
TEST(HoldsWrittenSlotLine, LooksForASlotLineAsWritten) {
  const std::string header = "magicfield\n";
  const std::string ninth = header + std::string(8, '\n') + kEmptySlot1 + "\n";
  std::string words = numbersOneTo(32, "   ");
  words.front() = 'x';  // "x   2   3 ..."
  const struct {
    const char* what;
    std::string file;
    bool holds;
  } cases[] = {
      {"empty", "", false},
      {"the header alone", header, false},
      {"slot 1", header + kEmptySlot1 + "\n", true},
      {"slot 3, with CR LF", joined({header, "\r\n\r\n", kSomeMagicsSlot3, "\r\n"}), true},
      {"without a last line end", header + kSomeMagicsSlot3, true},
      {"signs", header + joined({"+1 -2 ", numbersOneTo(30, " "), "#"}), true},
      {"the header's place only", kEmptySlot1 + "\n", false},
      {"after slot 8's line only", ninth, false},
      {"a word that the load reads as 0", header + words + "\n", false},
      {"nothing after the 32nd", header + numbersOneTo(31, "   ") + "32\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(holdsWrittenSlotLine(c.file), c.holds) << c.what;
}

// The starter file beside the Windows program is named as such only while
// the player has saved nothing into it.
TEST(HoldsOnlyEmptySlots, TellsTheStarterFromAFileSavedInto) {
  const std::string starter = startingFile();
  std::string crLf;
  for (const char byte : starter) crLf += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
  const std::string savedInto = slotFile([](int slot) {
    return slot == 4 ? slotLine(fieldWith({{7, 3}}), slot) : emptySlot(slot);
  });
  const std::string badLine =
      slotFile([](int slot) { return slot == 2 ? std::string("00\n") : emptySlot(slot); });
  const struct {
    const char* what;
    std::string file;
    bool empty;
  } cases[] = {
      {"the starter", starter, true},
      {"with CR LF", crLf, true},
      {"without a last line end", starter.substr(0, starter.size() - 1), true},
      {"lines after slot 8", starter + "notes\n", true},
      {"a slot saved into", savedInto, false},
      {"slot 8 missing", starter.substr(0, starter.rfind('\n', starter.size() - 2) + 1), false},
      {"a bad line", badLine, false},
      {"empty", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(holdsOnlyEmptySlots(c.file), c.empty) << c.what;
}
