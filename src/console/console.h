// The console a dialogue talks to: the input it reads answers from, the
// output it writes texts to, and the encoding those texts are shown in.
// `main` makes one over the process's own console and passes it down; a
// test makes one over a string.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/input.h"
#include "console/platform.h"
#include "console/text_cache.h"
#include "text/encoding.h"

// Thrown by a read when the input has ended (or reading failed): there is
// nothing left to answer with, wherever the dialogue stands. An exception,
// because the end may come at any of the program's prompts, deep inside
// any dialogue, and every one of them ends the same way: `main` writes one
// newline and the program ends with status 0.
struct EndOfInput {};

// Thrown by a write when the output cannot take the bytes, so that the
// program stops instead of talking on to nobody.
struct OutputFailed {};

struct Console {
  Console(ConsoleDevice& device, ConsoleEncoding encoding);

  ConsoleDevice& device;
  ConsoleEncoding encoding;
  InputStream in;
  std::string pending;  // written, not yet flushed
  TextCache converted;  // the program's texts in the console's encoding
};

// Output leaves the program at two moments only: when a text ends with a
// newline (a line end), and before every read, so that the prompt shows.
// A long run of output also leaves whenever the buffer fills.

// Writes UTF-8 text of the program, converted to the console's encoding.
// Texts are the program's literals, or views built from them.
void write(Console& console, std::string_view utf8);
// write, then a newline.
void writeLine(Console& console, std::string_view utf8);
// Writes bytes exactly as given, with no conversion (what the user typed).
void writeRaw(Console& console, std::string_view bytes);
// Writes an integer in decimal, as the standard stream writes it.
void writeNumber(Console& console, long long value);
// Writes doubleText (text/number.h) of the value.
void writeDouble(Console& console, double value);
// Hands everything written so far to the device.
void flush(Console& console);

// The reads. Each throws away the input typed ahead (at a terminal
// all of it, from a pipe only the rest of the previous answer's line) and
// flushes the output, then takes its answer. At the end of the input each
// throws EndOfInput.

// One answer character: blanks and empty lines are skipped.
char readAnswer(Console& console);
// readAnswer, as the whole character in the console's encoding that the
// answer begins with (nextAnswerCharacter, console/input.h).
std::string readAnswerCharacter(Console& console);
// One blank-delimited word, never empty.
Word readWord(Console& console);
// The next byte as it comes, blanks and the line end included.
char readRawCharacter(Console& console);
