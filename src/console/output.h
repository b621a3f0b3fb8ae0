// Everything the program writes goes through here. Texts are UTF-8 and are
// converted to the console's encoding; a line end is a newline and a flush.
#pragma once

#include <string>
#include <string_view>

#include "console/encoding.h"

// Prepares standard output for the program: the encoding the locale asks
// for, and full buffering, so bytes leave only at a line end or before a wait.
void openConsoleOutput();

// Sets the encoding of all later texts. Shift-JIS until set.
void setOutputEncoding(ConsoleEncoding encoding);

// Sends all later output to *sink instead of standard output, already
// encoded; nullptr goes back to standard output. For tests.
void captureOutput(std::string* sink);

// Writes UTF-8 text, converted, without a line end.
void writeText(std::string_view utf8);

// Writes bytes exactly as given, with no conversion (what the user typed).
void writeBytes(std::string_view raw);

// Writes a newline and flushes.
void writeLineEnd();

// writeText, then writeLineEnd.
void writeLine(std::string_view utf8);

// Writes an integer in decimal, as the standard stream writes it.
void writeNumber(long long value);

// Writes a double as the standard stream writes it by default
// (general format, 6 significant digits): 3.125, 12.5, 100.
void writeDouble(double value);

// Flushes what is written so far; called before every wait for input.
void flushOutput();
