// The console's character encoding. Every text of the program is a UTF-8
// literal; it reaches the console as Shift-JIS (CP932) unless the locale
// says the console speaks UTF-8 or EUC-JP.
#pragma once

#include <string>
#include <string_view>

enum class ConsoleEncoding { kShiftJis, kUtf8, kEucJp };

// Reads the locale from the environment (setlocale + nl_langinfo, and the
// variables when the locale is not installed); the rule is encodingForLocale.
ConsoleEncoding detectConsoleEncoding();

// Converts UTF-8 text to the given encoding. Characters the encoding cannot
// hold come out as '?' so that a bad text can never stop the output.
std::string encodeText(std::string_view utf8, ConsoleEncoding encoding);

// Width of UTF-8 text in Shift-JIS bytes, which is also its width in console
// columns: ASCII takes one, every other character two. The program's texts
// hold no half-width katakana, the one exception in CP932.
int shiftJisWidth(std::string_view utf8);
