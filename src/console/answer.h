// The reads every dialogue uses, on standard input. Each flushes the output
// first, so the prompt is visible before the program waits. When the input
// has ended (or a read fails) there is nothing left to answer with: the
// program writes one newline and ends with status 0.
#pragma once

#include "console/input.h"

// Where a dialogue offers it, an answer that begins with this steps quietly
// out of the current step.
constexpr char kLeaveAnswer = '.';

// Answer letters count in either case: the letter in upper case, any other
// byte as it is.
char answerLetter(char answer);

// One answer character: blanks and empty lines are skipped.
char readAnswer();

// One blank-delimited word, never empty.
Word readWord();

// The next byte as it comes, blanks and the line end included.
char readRawCharacter();

// Where the reads take their bytes from; standard input unless set. For tests.
InputStream& consoleInput();
