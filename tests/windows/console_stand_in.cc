// Until the console reads and converts through console/platform.h, its
// answer.cc, encoding.cc and input.cc build for POSIX only. The Windows
// tests that write but never read link this in their place: the encoding
// goes through the platform's own conversion, and a read stops the test.
#include <cstdio>
#include <cstdlib>

#include "console/answer.h"
#include "console/encoding.h"
#include "console/platform.h"

namespace {

[[noreturn]] void noReadingYet() {
  std::fputs("the console cannot read on Windows yet\n", stderr);
  std::abort();
}

}  // namespace

std::string encodeText(std::string_view utf8, ConsoleEncoding encoding) {
  return convertText(utf8, encoding);
}

int shiftJisWidth(std::string_view utf8) {
  return static_cast<int>(convertText(utf8, ConsoleEncoding::kShiftJis).size());
}

char answerLetter(char) { noReadingYet(); }

char readAnswer() { noReadingYet(); }

Word readWord() { noReadingYet(); }

char readRawCharacter() { noReadingYet(); }
