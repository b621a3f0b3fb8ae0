/*
 * Builds lists of magics, fixed or random, and the slot file text that holds them. Every slot line
 * made here goes through writeSlotLine, and slotFile joins one line per slot, in slot order, under
 * the header.
 */
#include "magic_lists.h"

#include "storage/file_layout.h"
#include "storage/slot_line.h"

MagicField fieldWith(std::initializer_list<std::pair<int, MagicId>> places) {
  MagicField field{};
  // Places count from 1, so {32, 50} sets index 31; a place given twice keeps its last magic.
  for (const auto& [place, magic] : places) field[static_cast<std::size_t>(place - 1)] = magic;
  return field;
}

MagicField someMagics() { return fieldWith({{1, 10}, {5, 7}, {32, 50}}); }

std::string slotLine(const MagicField& field, int slot) {
  std::string line;
  writeSlotLine(line, field, slot);
  return line;
}

std::string emptySlot(int slot) { return slotLine(MagicField{}, slot); }

std::string slotFile(const std::function<std::string(int slot)>& lineOf) {
  std::string file = "seryuka slots\n";
  for (int slot = 1; slot <= kSlotCount; ++slot) file += lineOf(slot);
  return file;
}

std::string slotFileWith(int slot, const MagicField& field) {
  // A slot outside 1 to kSlotCount matches no line, which leaves every slot empty.
  return slotFile([&](int line) { return slotLine(line == slot ? field : MagicField{}, line); });
}

std::string startingFile() { return slotFile(emptySlot); }

std::string fieldText(const MagicField& field) {
  std::string text;
  for (const MagicId value : field) text += std::to_string(value) + " ";
  return text;
}

MagicField randomField(std::mt19937& random) {
  std::uniform_int_distribution<int> magicShare(0, 8);
  std::uniform_int_distribution<int> eighth(1, 8);
  std::uniform_int_distribution<MagicId> magic(kFirstMagic, kLastMagic);
  std::uniform_int_distribution<MagicId> outside(-99, 999);
  // Drawn once per list: a share of 3 fills each place with a 3 in 8 chance, 0 fills none and 8
  // fills all.
  const int share = magicShare(random);
  MagicField field{};
  for (MagicId& place : field) {
    if (eighth(random) <= share) {
      place = magic(random);
    } else if (eighth(random) == 1) {
      // Redrawn until it is neither empty nor a magic, so 25 is rejected while -4 or 700 stays.
      do place = outside(random);
      while (place >= kEmptyPlace && place <= kLastMagic);
    }
  }
  return field;
}
