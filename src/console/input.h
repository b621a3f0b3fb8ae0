// Reading the user's answers from a byte stream. Before every read the input
// typed ahead is thrown away: at a terminal all of it, from a pipe or a file
// only the rest of the line that carried the previous answer, so a file of
// answers, one per line, drives a whole session.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "text/encoding.h"

class ConsoleDevice;

struct InputStream {
  ConsoleDevice* device = nullptr;
  bool interactive = false;  // a terminal: typed-ahead input is dropped too
  bool atLineStart = true;   // nothing read yet, or the last byte read was a newline
  bool ended = false;        // end of input, or a read that failed
  std::size_t position = 0;
  std::size_t length = 0;
  std::array<char, 1 << 16> buffer{};
};

// What a dialogue needs of a word: its first byte and the number atoi makes
// of it. The word itself is never kept, so a word of any length is harmless.
struct Word {
  char first = 0;
  int number = 0;
};

// A stream over the device's input.
InputStream openInputStream(ConsoleDevice& device);

// Throws away the input already typed and not yet read.
void discardPendingInput(InputStream& in);

// Skips blanks and gives the next byte; nullopt at the end of input.
std::optional<char> nextAnswer(InputStream& in);

// nextAnswer, with the rest of the character in the encoding that the byte
// begins: the whole character as typed, or the byte alone when it begins
// none or its character is cut short or broken.
std::optional<std::string> nextAnswerCharacter(InputStream& in, ConsoleEncoding encoding);

// Skips blanks and reads bytes up to the next blank, which stays unread;
// nullopt at the end of input. The word is never empty.
std::optional<Word> nextWord(InputStream& in);

// Gives the next byte as it comes, blanks included.
std::optional<char> nextRawCharacter(InputStream& in);
