#include "slot_scan.h"

#include "text/number.h"

std::optional<SlotNumbers> scanSlotNumbers(std::string_view line) {
  SlotNumbers numbers{};
  std::size_t position = 0;
  for (int& number : numbers) {
    while (position < line.size() && line[position] == ' ') ++position;
    const std::size_t start = position;
    while (position < line.size() && line[position] != ' ' &&
           position - start < SlotLineScan::kTokenMaxLength) {
      ++position;
    }
    // Every number, the 32nd too, must have a character after it on the
    // line; a line that runs out first is short. This also catches a line
    // that ends in spaces, where the token above came out empty.
    if (position >= line.size()) return std::nullopt;
    number = atoiRule(line.substr(start, position - start));
  }
  return numbers;
}
