// What the reports of places and their chances (the odds of a list, the
// plan of one) have in common: the columns, their headings and the bar of
// start places, padded by the columns of the console's encoding so that
// they line up on it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "text/encoding.h"

// Before a report's line, and between its columns.
inline constexpr std::string_view kIndent = "  ";
inline constexpr std::string_view kGap = "  ";

// The heading of the column of the chance that a battle turn gives.
extern const std::string_view kUseChanceHeading;

// Left-aligned text padded with spaces to the width in columns.
void appendLeft(std::string& text, std::string_view cell, int width, ConsoleEncoding encoding);

// Right-aligned text after the spaces that pad it to the width in columns.
void appendRight(std::string& text, std::string_view cell, int width, ConsoleEncoding encoding);

// The heading line: the place, the magic, each of the chance columns in
// the order given, the start places.
void appendChanceHeading(std::string& text, std::initializer_list<std::string_view> chanceHeadings,
                         ConsoleEncoding encoding);

// The indent and the place (index 0 to 31) in its column, then a gap.
void appendPlaceCell(std::string& text, int index, ConsoleEncoding encoding);

// A percentage in a chance column, with its % sign, then a gap.
void appendChanceCell(std::string& text, std::string_view percent, ConsoleEncoding encoding);

// The bar of a place that this many start places pick: one block for each.
std::string startsBar(int starts);
