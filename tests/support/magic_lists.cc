#include "magic_lists.h"

#include "storage/slot_line.h"

MagicField fieldWith(std::initializer_list<std::pair<int, MagicId>> places) {
  MagicField field{};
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

MagicField randomField(std::mt19937& random) {
  std::uniform_int_distribution<int> magicShare(0, 8);
  std::uniform_int_distribution<int> eighth(1, 8);
  std::uniform_int_distribution<MagicId> magic(kFirstMagic, kLastMagic);
  std::uniform_int_distribution<MagicId> outside(-99, 999);
  const int share = magicShare(random);
  MagicField field{};
  for (MagicId& place : field) {
    if (eighth(random) <= share) {
      place = magic(random);
    } else if (eighth(random) == 1) {
      do place = outside(random);
      while (place >= kEmptyPlace && place <= kLastMagic);
    }
  }
  return field;
}
