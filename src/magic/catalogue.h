// The fifty magics a place can hold: their names, how they are shown, and
// which of them the Seryuka ability can cast.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/encoding.h"

using MagicId = std::int32_t;  // 1 to 50 name magics, 0 is an empty place

constexpr MagicId kEmptyPlace = 0;
constexpr MagicId kFirstMagic = 1;
constexpr MagicId kLastMagic = 50;
constexpr MagicId kClearPlace = -1;  // typed to empty a place, never stored

// Every display name is this many columns wide (textColumns).
constexpr int kDisplayNameWidth = 12;

// True for the numbers of the fifty magics, 1 to 50.
bool isMagic(MagicId value);

// The display name of any value: the name centred in 12 columns of the
// encoding for 1 to 50, "    ----    " for 0, " Not Found! " for everything
// else. UTF-8; in Shift-JIS exactly 12 bytes.
std::string displayName(MagicId value, ConsoleEncoding encoding);

// True for the 35 magics the ability can cast; false for 0, the others and
// any value outside 1 to 50.
bool isCastable(MagicId value);

// The plain name of magic 1 to 50, or "(クリア)" for -1. Other values have
// no name and give an empty text.
std::string_view magicName(MagicId value);

// The two dialogues that show the number/magic table write magic 7 with a
// different last character.
enum class MagicHelpForm { kPlaceAssignment, kUseProbability };

// The table's heading and its ten rows, each with a line end, the names
// padded to 12 columns of the encoding.
std::string magicHelpText(MagicHelpForm form, ConsoleEncoding encoding);
