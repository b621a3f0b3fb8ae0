// Cells of the reports' columns, padded by the columns of the console's
// encoding so that the columns line up on it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "text/encoding.h"

// Left-aligned text padded with spaces to the width in columns.
inline void appendLeft(std::string& text, std::string_view cell, int width,
                       ConsoleEncoding encoding) {
  text += cell;
  text.append(static_cast<std::size_t>(std::max(0, width - textColumns(cell, encoding))), ' ');
}

// Right-aligned text after the spaces that pad it to the width in columns.
inline void appendRight(std::string& text, std::string_view cell, int width,
                        ConsoleEncoding encoding) {
  text.append(static_cast<std::size_t>(std::max(0, width - textColumns(cell, encoding))), ' ');
  text += cell;
}
