/*
 * Walks a slot file's text line by line and answers whether every slot's line can be read and has
 * all its places empty.
 */
#include "shell/starter_file.h"

#include <algorithm>

#include "magic/catalogue.h"
#include "storage/file_layout.h"
#include "storage/slot_line.h"

bool holdsOnlyEmptySlots(std::string_view slotFile) {
  std::size_t lineStart = slotFile.find('\n');  // past the header, never read
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    if (lineStart == std::string_view::npos) return false;
    ++lineStart;
    const std::size_t lineEnd = std::min(slotFile.find('\n', lineStart), slotFile.size());
    SlotLineScan scan;
    feedSlotLine(scan, slotFile.substr(lineStart, lineEnd - lineStart));
    const std::optional<SlotNumbers> numbers = finishSlotLine(scan);
    if (!numbers || std::any_of(numbers->begin(), numbers->end(),
                                [](int value) { return value != kEmptyPlace; })) {
      return false;
    }
    // Between rounds lineStart rests on a line end. An npos after slot 8 is not looked at, as the
    // loop is over; after an earlier slot it makes the next round return false.
    lineStart = lineEnd < slotFile.size() ? lineEnd : std::string_view::npos;
  }
  return true;
}
