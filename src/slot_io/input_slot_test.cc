#include "slot_io/input_slot.h"

#include <gtest/gtest.h>

#include <string>

#include "save_fixture.h"
#include "scripted_console.h"

namespace {

// The file reader fills a buffer of a fixed size; wherever that edge lies,
// one of these puts it inside slot 1's line.
constexpr std::size_t kSmallestEdge = std::size_t{4} << 10;
constexpr std::size_t kLargestEdge = std::size_t{1} << 20;

// A header line long enough that slot 1's line starts `before` bytes ahead
// of `edge`.
std::string headerReaching(std::size_t edge, std::size_t before) {
  return std::string(edge - before - 1, 'h') + "\n";
}

using InputSlotTest = StoreSlotTest;

TEST_F(InputSlotTest, LoadsASlotLineThatCrossesTheReadBuffersEdge) {
  const std::string line = slotLine(someMagics(), 1);
  // The edge in the first number, between numbers, in the last one, and
  // just before the line end.
  const std::size_t cuts[] = {1, 2, 6, line.size() / 2, line.size() - 12, line.size() - 1};
  for (std::size_t edge = kSmallestEdge; edge <= kLargestEdge; edge *= 2) {
    for (const std::size_t cut : cuts) {
      put("magicfield.dat", headerReaching(edge, cut) + line + emptySlot(2));
      MagicField field{};
      const std::string output =
          runDialogue("1\ny\n", [&field](Console& console) { inputSlot(console, field); });
      EXPECT_TRUE(contains(output, "読み込みました\n")) << edge << ", " << cut << ":\n" << output;
      EXPECT_EQ(field, someMagics()) << edge << ", " << cut;
    }
  }
}

// A copy that differs may hold the only whole lines: it is said and kept.
// An empty one holds none: it goes without a word.
TEST_F(InputSlotTest, RemovesAnEmptyLeftoverCopyAndTellsOfOneThatDiffers) {
  const std::string file = startingFile();
  const struct {
    std::string copy;
    bool kept;
  } cases[] = {{"", false}, {file.substr(1), true}};
  for (const auto& c : cases) {
    put("magicfield.dat", file);
    put("tempfiled.tmp", c.copy);
    MagicField field{};
    const std::string output =
        runDialogue(".\n", [&field](Console& console) { inputSlot(console, field); });
    EXPECT_EQ(contains(output, "Error08"), c.kept) << output;
    EXPECT_EQ(contents("tempfiled.tmp"), c.kept ? std::optional(c.copy) : std::nullopt);
    EXPECT_EQ(contents("magicfield.dat"), file);
  }
}

}  // namespace
