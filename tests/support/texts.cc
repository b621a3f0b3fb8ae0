/*
 * Builds, searches and splits strings with no shared state.
 */
#include "texts.h"

#include <sstream>

std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  // Nothing follows a final line end: "a\n" and "a" both give one line, and empty text gives none.
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}
