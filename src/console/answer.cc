#include "console/answer.h"

#include <unistd.h>

#include <cstdlib>

#include "console/output.h"

namespace {

[[noreturn]] void endOfInput() {
  writeLineEnd();
  std::exit(EXIT_SUCCESS);
}

template <typename T>
T orEnd(std::optional<T> value) {
  if (!value) endOfInput();
  return *value;
}

// Discards the pending input and shows the prompt, in the order that loses
// nothing: at a terminal the typed-ahead keys go before the prompt shows, so
// a key pressed after it is always kept; from a pipe the discard may wait
// for the rest of a line, so the prompt goes out first.
InputStream& readyForAnswer() {
  InputStream& in = consoleInput();
  if (in.interactive) {
    discardPendingInput(in);
    flushOutput();
  } else {
    flushOutput();
    discardPendingInput(in);
  }
  return in;
}

}  // namespace

char answerLetter(char answer) {
  return answer >= 'a' && answer <= 'z' ? static_cast<char>(answer - 'a' + 'A') : answer;
}

InputStream& consoleInput() {
  static InputStream in = openInputStream(STDIN_FILENO);
  return in;
}

char readAnswer() { return orEnd(nextAnswer(readyForAnswer())); }

Word readWord() { return orEnd(nextWord(readyForAnswer())); }

char readRawCharacter() { return orEnd(nextRawCharacter(readyForAnswer())); }
