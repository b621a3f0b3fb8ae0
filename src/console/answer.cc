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

}  // namespace

InputStream& consoleInput() {
  static InputStream in = openInputStream(STDIN_FILENO);
  return in;
}

char readAnswer() {
  flushOutput();
  return orEnd(takeAnswer(consoleInput()));
}

Word readWord() {
  flushOutput();
  return orEnd(takeWord(consoleInput()));
}

char readRawCharacter() {
  flushOutput();
  return orEnd(takeRawCharacter(consoleInput()));
}
