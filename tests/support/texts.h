// Small text helpers the tests share.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The parts one after another. Built by appending because g++ 12 at -O3
// warns falsely (-Wrestrict) on "text" + a temporary std::string.
std::string joined(std::initializer_list<std::string_view> parts);

// The text's lines, without their line ends; a last line without one too.
std::vector<std::string> linesOf(const std::string& text);

// Whether `part` occurs in `text`.
bool contains(std::string_view text, std::string_view part);
