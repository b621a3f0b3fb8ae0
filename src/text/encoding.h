// The console's character encoding. Every text of the program is a UTF-8
// literal; it reaches the console as Shift-JIS (CP932) unless the console
// is known to speak UTF-8 or EUC-JP.
#pragma once

#include <cstddef>
#include <string_view>

enum class ConsoleEncoding { kShiftJis, kUtf8, kEucJp };

// The columns UTF-8 text of the program takes on a console of the encoding;
// every table, grid and report pads by it. Shift-JIS and EUC-JP: its width
// in Shift-JIS bytes, ASCII one column and every other character two (the
// texts hold no half-width katakana, CP932's one exception). UTF-8: what a
// UTF-8 terminal draws, by wcwidth's rule: two for East Asian wide and
// full-width characters, one for every other, ambiguous ones such as the
// dash ― included (the texts hold no combining or control characters).
int textColumns(std::string_view utf8, ConsoleEncoding encoding);

// The most bytes one character takes in any console encoding: UTF-8's four.
constexpr std::size_t kLongestCharacter = 4;

// The bytes a character that begins with `lead` takes in the encoding: 1 for
// ASCII, for a character of one byte (half-width katakana in Shift-JIS) and
// for a byte that begins no character.
std::size_t characterLengthFromLead(char lead, ConsoleEncoding encoding);

// The bytes the first character of `bytes` takes when they hold it whole and
// well formed; else 1, its lead byte alone (a byte that begins no character,
// a character cut short or broken); 0 for no bytes.
std::size_t firstCharacterLength(std::string_view bytes, ConsoleEncoding encoding);
