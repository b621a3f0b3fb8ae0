/*
 * Builds the lines of a chance report by appending cells to one string. The heading and the row
 * cells share the indent, gaps and column widths, so a change to the layout of one must be made in
 * the other. A row goes from left to right: appendPlaceCell, the magic's name and a gap from the
 * caller, appendChanceCell, then startsBar.
 */
#include "simulation/chance_table.h"

#include <algorithm>
#include <cstddef>

#include "magic/catalogue.h"
#include "magic/field.h"

namespace {

constexpr int kPlaceColumnWidth = 4;
constexpr int kChanceColumnWidth = 8;
// ASCII, so that a bar of all 32 starts still fits in 80 columns and reads
// the same in every encoding.
constexpr char kStartBlock = '#';

constexpr std::string_view kPlaceHeading = "場所";
constexpr std::string_view kMagicHeading = "魔法";
constexpr std::string_view kStartsHeading = "開始場所";

int paddingFor(std::string_view cell, int width, ConsoleEncoding encoding) {
  // A cell wider than its column gets no padding and is kept whole; without the 0, a negative
  // count cast to std::size_t would ask for a huge append.
  return std::max(0, width - textColumns(cell, encoding));
}

}  // namespace

const std::string_view kUseChanceHeading = "使用確率";

void appendLeft(std::string& text, std::string_view cell, int width, ConsoleEncoding encoding) {
  text += cell;
  text.append(static_cast<std::size_t>(paddingFor(cell, width, encoding)), ' ');
}

void appendRight(std::string& text, std::string_view cell, int width, ConsoleEncoding encoding) {
  text.append(static_cast<std::size_t>(paddingFor(cell, width, encoding)), ' ');
  text += cell;
}

void appendChanceHeading(std::string& text, std::initializer_list<std::string_view> chanceHeadings,
                         ConsoleEncoding encoding) {
  text += kIndent;
  appendLeft(text, kPlaceHeading, kPlaceColumnWidth, encoding);
  text += kGap;
  appendLeft(text, kMagicHeading, kDisplayNameWidth, encoding);
  text += kGap;
  for (const std::string_view heading : chanceHeadings) {
    appendRight(text, heading, kChanceColumnWidth, encoding);
    text += kGap;
  }
  text += kStartsHeading;
  text += '\n';
}

void appendPlaceCell(std::string& text, int index, ConsoleEncoding encoding) {
  text += kIndent;
  appendRight(text, placeNumberText(index + 1), kPlaceColumnWidth, encoding);
  text += kGap;
}

void appendChanceCell(std::string& text, std::string_view percent, ConsoleEncoding encoding) {
  // The sign is joined on before padding so that it counts towards the width: "12.5" becomes
  // "12.5%", 5 columns after 3 spaces.
  appendRight(text, std::string(percent) + "%", kChanceColumnWidth, encoding);
  text += kGap;
}

std::string startsBar(int starts) {
  return std::string(static_cast<std::size_t>(starts), kStartBlock);
}
