// The magic list: 32 places on 8 pages of 4, and the two ways it is shown.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "magic/catalogue.h"

constexpr int kPlaceCount = 32;
constexpr int kPagePlaceCount = 4;
constexpr int kPageCount = kPlaceCount / kPagePlaceCount;

// Place p (1 to 32) is stored at index p - 1.
using MagicField = std::array<MagicId, kPlaceCount>;

// The first index, from 0 up, whose place holds exactly this value;
// nullopt when no place does.
std::optional<int> findHeldPlace(const MagicField& field, MagicId value);

// The 13-line grid of the list, each line with its line end: odd pages
// across the top block, even ones across the bottom, the places of a page
// down its column; the cells are 12 columns of the encoding.
std::string fieldGridText(const MagicField& field, ConsoleEncoding encoding);

// Which number names which place, in the same layout as the grid.
std::string placeHelpText();

// The place's number (1 to 32) in two digits, as the place help writes it.
std::string placeNumberText(int place);
