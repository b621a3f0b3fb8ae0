/*
 * Runs holdsOnlyEmptySlots over slot files held in memory: the starter, variants of it that must
 * still pass, and files that must be refused.
 */
#include "shell/starter_file.h"

#include <gtest/gtest.h>

#include <string>

#include "magic_lists.h"

TEST(HoldsOnlyEmptySlots, TellsTheStarterFromAFileSavedInto) {
  std::string crLf;
  for (const char byte : startingFile())
    crLf += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
  const std::string starter = startingFile();
  // The row without slot 8 searches back from size() - 2, past the final line end, and keeps the
  // line end before slot 8. The scan therefore meets slot 8 as an empty line, not as npos.
  const struct {
    const char* what;
    std::string file;
    bool empty;
  } cases[] = {
      {"the starter", starter, true},
      {"its lines ending in CR LF", crLf, true},
      {"no line end after slot 8", starter.substr(0, starter.size() - 1), true},
      {"lines after slot 8", starter + "notes\n", true},
      {"a slot saved into", slotFile([](int slot) {
         return slot == 4 ? slotLine(fieldWith({{7, 3}}), slot) : emptySlot(slot);
       }),
       false},
      {"slot 8 missing", starter.substr(0, starter.rfind('\n', starter.size() - 2) + 1), false},
      {"a bad line",
       slotFile([](int slot) { return slot == 2 ? std::string("00\n") : emptySlot(slot); }), false},
      {"nothing", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(holdsOnlyEmptySlots(c.file), c.empty) << c.what;
}
