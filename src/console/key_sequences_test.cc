/*
 * Runs lists of reads through a KeySequenceFilter, a fresh one for each case, and compares the
 * joined remains with the text expected.
 */
#include "console/key_sequences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What is left of the reads, filtered one after another.
std::string filtered(const std::vector<std::string>& reads) {
  // Shared by all the reads, so that an ESC ending one still joins the "[" that opens the next.
  KeySequenceFilter filter;
  std::string left;
  // A copy, because filter rewrites the bytes in place.
  for (std::string read : reads) {
    // The kept bytes are packed at the front, so the old tail is cut: the 8 bytes of
    // "2\x1b[1;2C\n" become 2.
    read.resize(filter.filter(read.data(), read.size()));
    left += read;
  }
  return left;
}

}  // namespace

TEST(KeySequenceFilter, DropsTheKeysThatTypeNoText) {
  const struct {
    const char* what;
    std::vector<std::string> reads;
    std::string left;
  } cases[] = {
      {"Up and Left", {"\x1b[A\x1b[D15\n"}, "15\n"},
      {"Home, End (two forms each)", {"\x1b[H\x1b[1~1\x1b[F\x1b[4~\n"}, "1\n"},
      {"Insert, Delete, Page Up and Down", {"\x1b[2~\x1b[3~y\x1b[5~\x1b[6~\n"}, "y\n"},
      {"F1 and F12",
       {"\x1b"
        "OP\x1b[24~E\n"},
       "E\n"},
      {"Shift-Right", {"2\x1b[1;2C\n"}, "2\n"},
      {"F1 on the Linux console", {"\x1b[[AS\n"}, "S\n"},
      {"split over reads", {"\x1b", "[", "1", "5~", "7\n"}, "7\n"},
      {"the Escape key alone", {"\x1bx\n"}, "x\n"},
      {"cut short by Enter", {"\x1b[1\n", "E\n"}, "\nE\n"},
      {"text as it is", {"あい 12 .\n"}, "あい 12 .\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(filtered(c.reads), c.left) << c.what;
}
