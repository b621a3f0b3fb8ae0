// Lists and slot lines for tests.
#pragma once

#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>

#include "magic/field.h"

// A list holding the given magics in the given places (1 to 32), the rest empty.
MagicField fieldWith(std::initializer_list<std::pair<int, MagicId>> places);

// Magics 10, 7 and 50 in places 1, 5 and 32: a list that is neither empty
// nor full, with a magic at both ends.
MagicField someMagics();

// The slot line of the list for the slot, with its line end.
std::string slotLine(const MagicField& field, int slot);

// The slot line of the empty list.
std::string emptySlot(int slot);

// A header and the line `lineOf(slot)` for each of the eight slots.
std::string slotFile(const std::function<std::string(int slot)>& lineOf);

// A header and the eight slots, `slot` holding `field` and the others empty.
std::string slotFileWith(int slot, const MagicField& field);

// A header and the eight empty slots: the file a player starts from.
std::string startingFile();

// The list's 32 values, each followed by a space: what a failed check names.
std::string fieldText(const MagicField& field);

// Mostly empty places and magics, with a share of values outside 0 to 50 and,
// from 32 draws out of 50 magics, repeats. How many places hold a magic at
// all varies from list to list, so runs of every length come up.
MagicField randomField(std::mt19937& random);
