// Any bytes as the player's input: the reads never crash, never stall, and
// every read either answers or reports the end of input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "scripted_console.h"
#include "text/encoding.h"
#include "text/number.h"

namespace {

// A menu's answer: one whole character, or its first byte alone.
void checkAnswerCharacter(const std::string& character, ConsoleEncoding encoding) {
  if (character.empty() || isBlank(character.front())) std::abort();
  if (character.size() > kLongestCharacter) std::abort();
  if (firstCharacterLength(character, encoding) != character.size()) std::abort();
}

// One read of the four kinds in turn; false at the end of the input.
bool readOnce(Console& console, std::size_t read) {
  try {
    switch (read % 4) {
      case 0:
        if (isBlank(readAnswer(console))) std::abort();
        return true;
      case 3:
        checkAnswerCharacter(readAnswerCharacter(console), console.encoding);
        return true;
      case 1:
        if (isBlank(readWord(console).first)) std::abort();
        return true;
      default:
        readRawCharacter(console);
        return true;
    }
  } catch (const EndOfInput&) {
    return false;
  }
}

}  // namespace

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer's entry point
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScriptedConsole scripted(std::string(reinterpret_cast<const char*>(data), size));
  // Every read consumes at least one byte or ends, so size + 1 reads must
  // reach the end; more would mean a read that gives an answer for nothing.
  for (std::size_t read = 0; readOnce(scripted.console, read); ++read) {
    if (read > size + 1) std::abort();
  }
  return 0;
}
