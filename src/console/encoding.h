// The console's character encoding. Every text of the program is a UTF-8
// literal; it reaches the console as Shift-JIS (CP932) unless the console
// is known to speak UTF-8 or EUC-JP.
#pragma once

#include <string_view>

enum class ConsoleEncoding { kShiftJis, kUtf8, kEucJp };

// Width of UTF-8 text in Shift-JIS bytes, which is also its width in console
// columns: ASCII takes one, every other character two. The program's texts
// hold no half-width katakana, the one exception in CP932.
int shiftJisWidth(std::string_view utf8);
